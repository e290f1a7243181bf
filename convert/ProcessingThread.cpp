// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessingThread.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include <wx/translation.h>
#include <wx/utils.h>

#include "DiscChecks.h"
#include "DriveSpace.h"
#include "ChangeIntent.h"
#include "FolderLock.h"
#include "IntentRecovery.h"
#include "PartSwap.h"
#include "GameEntry.h"
#include "GameRecord.h"
#include "ListFile.h"
#include "NameClash.h"
#include "PartFiles.h"
#include "RegisterGame.h"
#include "SystemError.h"
#include "Text.h"
#include "UniqueFd.h"

namespace {

bool SameFile(const struct stat& a, const DriveFolder& drive, const wxString& name)
{
    struct stat b {};
    return drive.Stat(name, b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool AnyExists(const DriveFolder& drive, const std::vector<wxString>& names)
{
    return std::any_of(names.begin(), names.end(), [&drive](const wxString& name) {
        struct stat info {};
        return drive.Stat(name, info, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

std::vector<wxString> PartNamesOf(const wxString& stem, const std::vector<PartRange>& plan)
{
    std::vector<wxString> names;
    for (const PartRange& part : plan)
        names.push_back(PartFileName(stem, part.Index));
    return names;
}

std::vector<wxString> ReplacementNames(const std::vector<wxString>& partNames)
{
    std::vector<wxString> names;
    for (const wxString& name : partNames)
        names.push_back(ReplacementPartName(name));
    return names;
}

// Before the run held the folder open, a path that led to no folder failed the free-space
// check, and one that named some other file failed at the first part it could not create in
// it; the run still says so.
wxString FolderFailure(const DriveFolder& drive, const wxString& firstPart)
{
    const std::optional<std::string> path = NativePath(drive.Path());
    struct stat info {};
    if (drive.OpenError() == ENOTDIR && path && ::stat(path->c_str(), &info) == 0)
        return FileFailure(_("Could not create the part file"), drive.PathOf(firstPart), ENOTDIR);
    return FileFailure(_("Could not use the folder"), drive.Path(), drive.OpenError());
}

} // namespace

ProcessingThread::ProcessingThread() : wxThread(wxTHREAD_JOINABLE)
{
    Created_ = Create(0) == wxTHREAD_NO_ERROR;
    Done = false;
}

ProcessingThread::~ProcessingThread()
{
    // A thread made by Create waits for Run; destroyed unrun, it would wake on freed state. It
    // is run to end at once.
    if (Created_ && !Started_) {
        RequestStop();
        Started_ = Run() == wxTHREAD_NO_ERROR;
    }
    if (Started_ && !Joined_) {
        RequestStop();
        Wait(wxTHREAD_WAIT_BLOCK);
    }
}

bool ProcessingThread::Start(const ConversionRequest& request)
{
    IsoPath = request.IsoPath;
    FolderPath = request.FolderPath;
    GameName = request.GameName;
    Media_ = request.Media;
    Layout_ = request.Layout;
    Naming_ = request.Naming;
    MediaType = MediaName(request.Media);
    TextPause = request.TextPause;
    PollInterval = 500;
    WorkerOwnsProgress = false;
    Result = false;
    Started_ = Created_ && Run() == wxTHREAD_NO_ERROR;
    return Started_;
}

void ProcessingThread::Deliver(ConversionReport& report)
{
    Reports_.DeliverTo(report);
    if (report.StopRequested())
        RequestStop();
}

void ProcessingThread::WaitForReports(std::chrono::milliseconds timeout)
{
    Reports_.WaitFor(timeout);
}

void ProcessingThread::RequestStop()
{
    StopAsked_ = true;
    Stop_.Raise();
}

bool ProcessingThread::Finish(ConversionReport& report)
{
    if (Started_ && !Joined_) {
        Wait(wxTHREAD_WAIT_BLOCK);
        Joined_ = true;
    }
    Reports_.DeliverTo(report);
    return Result.load();
}

wxThread::ExitCode ProcessingThread::Entry()
{
    // Whatever happens in the run, it is reported and the run ends: nobody waits for a worker
    // that died. What the run wrote goes as the stack unwinds.
    try {
        if (!StopAsked())
            Convert();
    } catch (const std::exception& e) {
        Fail(wxString::Format(_("The conversion failed: %s"), e.what()));
    } catch (...) {
        Fail(_("The conversion failed."));
    }
    Image_.reset();  // a failed run holds the image no longer than a finished one
    Ended_ = true;
    Reports_.Wake();
    return nullptr;
}

void ProcessingThread::Say(const wxString& text)
{
    Reports_.Status(text);
    if (TextPause.count() > 0)
        wxMilliSleep(static_cast<unsigned long>(TextPause.count()));
}

void ProcessingThread::Fail(const wxString& text)
{
    Result = false;
    Reports_.Failure(text);
}

bool ProcessingThread::Passed(const Outcome& step)
{
    if (!step.Ok())
        Fail(step.Error);
    return step.Ok();
}

bool ProcessingThread::Refused(const wxString& text)
{
    Fail(text);
    return false;
}

std::nullopt_t ProcessingThread::Failed(const wxString& text)
{
    Fail(text);
    return std::nullopt;
}

bool ProcessingThread::WriteParts(PartWriter& writer, std::int64_t imageSize)
{
    Outcome written = writer.WriteAll(imageSize);
    if (written.Ok())
        written = Image_->Unchanged();
    if (written.Result == Outcome::Kind::Failed) {
        writer.RemoveParts();
        Fail(written.Error);
        return false;
    }
    if (written.Result == Outcome::Kind::Stopped || StopAsked()) {
        writer.RemoveParts();
        Result = false;
        return false;
    }
    return true;
}

wxString ProcessingThread::MissingImageText() const
{
    // A queue of many images would leave the user guessing which one is meant.
    return _("File does'nt exist.") + wxT("\n") + VisibleText(IsoPath);
}

bool ProcessingThread::OpenedImage(ImageFileKind kind)
{
    // Folders, FIFOs and devices are never opened as images; whatever is opened is looked at
    // again on its descriptor, since the name may lead elsewhere by then.
    if (kind != ImageFileKind::Regular) {
        Fail(_("This is not a valid iso file."));
        return false;
    }
    ImageFileOpening opened = OpenImageFile(IsoPath);
    if (!opened.File) {
        Fail(opened.Missing ? MissingImageText() : opened.Problem);
        return false;
    }
    Image_ = std::move(opened.File);
    return true;
}

std::optional<wxString> ProcessingThread::CheckedBootId(IsoImageHandle& image,
                                                        IsoStatHandle& systemCnf,
                                                        std::optional<std::int64_t>& dataBytes)
{
    Say(_("Check for input file existance..."));
    const ImageFileKind kind = ImageFileAt(IsoPath);
    if (kind == ImageFileKind::Unnamed)
        return Failed(FileFailure(_("Could not open the image"), IsoPath, EILSEQ));
    if (kind == ImageFileKind::Missing)
        return Failed(MissingImageText());

    Say(_("Check if input file is an ISO..."));
    if (!OpenedImage(kind))
        return std::nullopt;
    const ImageFormat format = Image_->Format();
    std::optional<std::vector<unsigned char>> block;
    if (format == ImageFormat::PlainIso || format == ImageFormat::Unknown) {
        block = CheckedPlainBlock(image, systemCnf);
    } else {
        DiscCheck disc = CheckDiscImage(*Image_, [this](const wxString& text) { Say(text); }, Stop_);
        Result = disc.IsImage && !disc.Stopped;
        if (disc.Stopped)
            return std::nullopt;
        if (!disc.SystemCnfBlock)
            return Failed(disc.Problem);
        block = std::move(disc.SystemCnfBlock);
        dataBytes = disc.DataBytes;
        for (const wxString& notice : disc.Notices)
            Reports_.Notice(notice);
    }
    if (!block)
        return std::nullopt;

    Say(_("Parsing system.cnf file."));
    if (IsPlayStationSystemCnf(block->data(), block->size()))
        return Failed(_("This is a PlayStation disc, not a PS2 disc."));
    const wxString bootId = ParseBootId(block->data(), block->size());
    const wxString bootIdProblem = BootIdProblem(bootId);
    if (!bootIdProblem.empty())
        return Failed(bootIdProblem);
    return bootId;
}

std::optional<std::vector<unsigned char>> ProcessingThread::CheckedPlainBlock(
    IsoImageHandle& image, IsoStatHandle& systemCnf)
{
    image = OpenIsoImageFrom(Image_->Image().Fd.Get());
    Result = static_cast<bool>(image);
    if (!image)
        return Failed(_("This is not a valid iso file."));
    const wxString trimmed = TrimmedImageNotice(*Image_);
    if (!trimmed.empty())
        Reports_.Notice(trimmed);

    Say(_("Check if input file is a PS2 ISO..."));
    systemCnf = FindSystemCnf(image.get());
    if (!systemCnf)
        return Failed(_("This is not a valid PS2 iso file."));
    auto block = ReadFirstBlock(image.get(), *systemCnf);
    if (!block)
        return Failed(_("This is not a valid PS2 iso file."));
    return block;
}

std::optional<std::string> ProcessingThread::CheckedNameBytes()
{
    // The record's Name holds these very bytes, so that the part names can be found from it.
    const std::string nameBytes = NameBytesOf(GameName);
    if (nameBytes.empty())
        return Failed(_("The game name is empty."));
    // The loader reads all 32 bytes of the field; a name that fills it needs no terminator.
    if (nameBytes.size() > MaxNameBytes)
        return Failed(wxString::Format(
            _("The game name \"%s\" is too long: a name may hold at most %d bytes in UTF-8."),
            VisibleText(ShortenedText(GameName)), static_cast<int>(MaxNameBytes)));
    return nameBytes;
}

std::optional<ProcessingThread::Room> ProcessingThread::RoomFor(
    const DriveFolder& drive, const struct stat& image, std::int64_t imageSize,
    const std::vector<wxString>& partNames, const std::vector<wxString>& besideNames)
{
    for (std::size_t i = 0; i < partNames.size(); ++i)
        if (SameFile(image, drive, partNames[i]) || SameFile(image, drive, besideNames[i]))
            return Failed(wxString::Format(
                _("The image \"%s\" is itself one of the part files to be written."), IsoPath));
    const wxString spaceProblem = FreeSpaceProblem(drive, imageSize, partNames);
    if (!spaceProblem.empty())
        return Failed(spaceProblem);
    // A game already on the drive stays whole until its new parts are: they are written beside
    // the old ones where there is room for both. Where not, the old game gives up its place.
    if (!AnyExists(drive, partNames) || FreeSpaceProblem(drive, imageSize, besideNames).empty())
        return Room::Beside;
    return Room::InsteadOfOld;
}

FolderLock ProcessingThread::LockFolder(const DriveFolder& drive)
{
    int error = 0;
    FolderLock lock = FolderLock::Take(
        drive, &Stop_,
        [this] { Reports_.Waiting(_("Waiting for another zandrel on this drive ...")); }, error);
    if (!lock.Held() && error != ECANCELED)
        Fail(FileFailure(_("Could not lock the folder"), drive.Path(), error));
    if (!lock.Held())
        return lock;
    // A change another zandrel left cut short is finished (or undone) first.
    const RecoveryReport recovered = RecoverChange(drive);
    if (!recovered.Notice.empty())
        Reports_.Warning(recovered.Notice);
    if (!recovered.Ok()) {
        Fail(UnfinishedChangeRefusal(drive, recovered.Problem));
        return FolderLock();
    }
    return lock;
}

bool ProcessingThread::ListTakes(const DriveFolder& drive, const GameEntry& record,
                                 std::vector<GameEntry>& entries)
{
    if (!Passed(ReadListRecords(drive, entries)))
        return false;
    const wxString clash = AddClash(entries, record);
    if (!clash.empty())
        Fail(clash);
    return clash.empty();
}

bool ProcessingThread::MakeParts(const DriveFolder& drive, PartWriter& writer, Room room,
                                 const GameEntry& record, const wxString& stem)
{
    const FolderLock lock = LockFolder(drive);
    if (!lock.Held())
        return false;
    // The list must be readable, and free of another game of the name, before anything is
    // written, not only once the copy is done.
    std::vector<GameEntry> entries;
    if (!ListTakes(drive, record, entries))
        return false;
    if (room == Room::InsteadOfOld) {
        // No room for both: the old game goes first, its record before its parts, so that a
        // crash leaves parts of no game rather than a record without parts, which the intent
        // file has the next zandrel remove.
        const std::vector<wxString> oldParts = ExistingPartNames(drive, stem);
        PendingIntent intent(drive);
        const auto old = std::find_if(entries.begin(), entries.end(),
                                      [&record](const GameEntry& e) { return SameGame(e, record); });
        if (old != entries.end())
            (void)intent.Write(DeleteIntent(
                entries, static_cast<std::size_t>(old - entries.begin()), oldParts));
        const Outcome removed = UnregisterGame(drive, record);
        if (!Passed(removed))
            return false;
        for (const wxString& name : oldParts)
            drive.Remove(name);
    }
    const Outcome made = writer.CreateParts();
    if (made.Result == Outcome::Kind::Failed)
        Fail(made.Error);
    return made.Ok() && !StopAsked();
}

bool ProcessingThread::PutInPlace(const DriveFolder& drive, PartWriter& writer,
                                  const std::vector<wxString>& written,
                                  const std::vector<wxString>& partNames, const wxString& stem,
                                  const GameEntry& record)
{
    // Held from the first rename to the last, the record's among them, so that no delete or
    // rename of the game and no other add can come in between.
    const FolderLock lock = LockFolder(drive);
    if (!lock.Held() || StopAsked())
        return false;
    // Looked at again when the record goes in: another add may have come in between.
    std::vector<GameEntry> entries;
    if (!ListTakes(drive, record, entries))
        return false;
    const std::vector<wxString> oldParts = ExistingPartNames(drive, stem);
    // With an old game in place, the intent file has a swap cut short finished or undone;
    // it goes after the swap's end has put things back.
    PendingIntent intent(drive);
    if (!oldParts.empty())
        (void)intent.Write(AddIntent(record, entries, written, partNames, oldParts));
    PartSwap swap(drive, written, partNames, oldParts);
    if (!Passed(swap.Prepare()))
        return false;
    // With no old game, every part takes its name before the record names them: a crash in
    // between leaves parts of no game, never a record without its part 00.
    const bool firstAdd = oldParts.empty();
    if (firstAdd && !Passed(swap.Complete()))
        return false;
    const Outcome registered = RegisterGameIn(drive, entries, record);
    if (!registered.Ok()) {
        Fail(registered.Error);
        return false;  // the swap's end puts the old parts back and the new ones beside
    }
    if (!registered.Warning.empty())
        Reports_.Warning(registered.Warning);
    if (!firstAdd) {
        const Outcome completed = swap.Complete();
        if (!completed.Ok()) {
            RewriteListFile(drive, entries);  // the old record back with the old parts
            Fail(completed.Error);
            return false;
        }
    }
    swap.Commit();
    writer.Keep();
    return true;
}

void ProcessingThread::Convert()
{
    IsoImageHandle image;
    IsoStatHandle systemCnf;
    std::optional<std::int64_t> dataBytes;  // the plain data's size, when not the file's
    const std::optional<wxString> bootId = CheckedBootId(image, systemCnf, dataBytes);
    if (!bootId)
        return;
    const std::optional<std::string> nameBytes = CheckedNameBytes();
    if (!nameBytes)
        return;
    if (StopAsked())
        return void(Result = false);

    const std::int64_t imageSize = dataBytes ? *dataBytes : Image_->Data().Status.st_size;
    const bool added = Layout_ == GameLayout::IsoFile ? AddIsoFile(*bootId, *nameBytes, imageSize)
                                                      : AddParts(*bootId, *nameBytes, imageSize);
    if (!added)
        return void(Result = false);

    // Everything the run opened is released before Done.
    systemCnf.reset();
    image.reset();
    Image_.reset();
    Result = true;
    Done = true;
}

bool ProcessingThread::AddParts(const wxString& bootId, const std::string& nameBytes,
                                std::int64_t imageSize)
{
    // The file that holds the data, and what tells it from the parts.
    const struct stat& imageStatus = Image_->Data().Status;
    const std::vector<PartRange> plan = PlanParts(imageSize);
    if (plan.size() > MaxParts)
        return Refused(wxString::Format(_("The image \"%s\" is too large: a game holds at most %d parts."),
                                        IsoPath, static_cast<int>(MaxParts)));
    const wxString stem = PartStem(GameNameCrc(nameBytes.c_str()), bootId);
    const std::vector<wxString> partNames = PartNamesOf(stem, plan);
    const std::vector<wxString> besideNames = ReplacementNames(partNames);

    // Every file of the drive from here on is reached through this one door, open until the
    // run ends. An empty path names no folder here; the door would take it for the root.
    if (FolderPath.empty())
        return Refused(FileFailure(_("Could not use the folder"), FolderPath, ENOENT));
    const DriveFolder drive(FolderPath);
    if (!drive.IsOpen())
        return Refused(FolderFailure(drive, partNames.empty() ? wxString() : partNames.front()));
    const std::optional<Room> room = RoomFor(drive, imageStatus, imageSize, partNames, besideNames);
    if (!room)
        return false;

    const GameEntry record = MakeGameRecord(nameBytes, bootId, static_cast<unsigned>(plan.size()),
                                            MediaCode(Media_));
    WorkerOwnsProgress = true;
    // Every run writes its parts beside, under ".new" names that are its own, also where no
    // game is there yet: no part name ever holds a part still being written.
    PartWriter writer(*Image_, drive, besideNames, plan, Stop_, Reports_, TextPause);
    if (!MakeParts(drive, writer, *room, record, stem))
        return false;
    if (!WriteParts(writer, imageSize))
        return false;
    if (!PutInPlace(drive, writer, besideNames, partNames, stem, record))
        return false;
    Reports_.Registered(record);
    return true;
}
