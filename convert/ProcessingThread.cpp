#include "ProcessingThread.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include <wx/translation.h>
#include <wx/utils.h>

#include "GameRecord.h"
#include "BootIdParser.h"
#include "FreeSpace.h"
#include "GameEntry.h"
#include "GameRegistration.h"
#include "ImageChecks.h"
#include "PartFiles.h"
#include "PartPlan.h"
#include "PartWriter.h"
#include "FileSystemPath.h"
#include "SystemError.h"
#include "UniqueFd.h"

namespace {

bool SameFile(const struct stat& a, const wxString& path)
{
    struct stat b {};
    return ::stat(FileSystemPath(path).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool AnyExists(const std::vector<wxString>& paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const wxString& path) {
        struct stat info {};
        return ::lstat(FileSystemPath(path).c_str(), &info) == 0;
    });
}

std::vector<wxString> ReplacementPaths(const std::vector<wxString>& partPaths)
{
    std::vector<wxString> paths;
    for (const wxString& path : partPaths)
        paths.push_back(ReplacementPartName(path));
    return paths;
}

} // namespace

ProcessingThread::ProcessingThread() : wxThread(wxTHREAD_JOINABLE)
{
    Created_ = Create(0) == wxTHREAD_NO_ERROR;
    Done = false;
}

ProcessingThread::~ProcessingThread()
{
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
    MediaType = request.MediaType;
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
    Stop_ = true;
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
    Convert();
    Ended_ = true;
    Reports_.Wake();
    return nullptr;
}

void ProcessingThread::Say(const wxString& text)
{
    Reports_.Status(text);
    wxMilliSleep(50);
}

void ProcessingThread::Fail(const wxString& text)
{
    Result = false;
    Reports_.Failure(text);
}

std::nullopt_t ProcessingThread::Failed(const wxString& text)
{
    Fail(text);
    return std::nullopt;
}

bool ProcessingThread::WriteParts(PartWriter& writer, std::int64_t imageSize,
                                  const std::vector<wxString>* replaced)
{
    const PartsOutcome outcome = writer.WriteAll(imageSize);
    if (outcome.Result == PartsOutcome::Kind::Failed) {
        writer.RemoveParts();
        Fail(outcome.Error);
        return false;
    }
    if (outcome.Result == PartsOutcome::Kind::Stopped || StopAsked()) {
        writer.RemoveParts();
        Result = false;
        return false;
    }
    const wxString moveProblem = replaced ? writer.MoveOver(*replaced) : wxString();
    if (!moveProblem.empty()) {
        writer.RemoveParts();
        Fail(moveProblem);
        return false;
    }
    return true;
}

std::optional<wxString> ProcessingThread::CheckedBootId(IsoImageHandle& image,
                                                        IsoStatHandle& systemCnf)
{
    Say(_("Check for input file existance..."));
    const ImageFileKind kind = ImageFileAt(IsoPath);
    if (kind == ImageFileKind::Missing)
        return Failed(_("File does'nt exist."));

    Say(_("Check if input file is an ISO..."));
    // Folders, FIFOs and devices are never handed to the reader: a FIFO would block it.
    image = kind == ImageFileKind::Regular ? OpenIsoImage(IsoPath) : IsoImageHandle();
    Result = static_cast<bool>(image);
    if (!image)
        return Failed(_("This is not a valid iso file."));

    Say(_("Check if input file is a PS2 ISO..."));
    systemCnf = FindSystemCnf(image.get());
    if (!systemCnf)
        return Failed(_("This is not a valid PS2 iso file."));
    const auto block = ReadFirstBlock(image.get(), *systemCnf);
    if (!block)
        return Failed(_("This is not a valid PS2 iso file."));

    Say(_("Parsing system.cnf file."));
    const wxString bootId = ParseBootId(block->data(), block->size());
    const wxString bootIdProblem = BootIdProblem(bootId);
    if (!bootIdProblem.empty())
        return Failed(bootIdProblem);
    return bootId;
}

void ProcessingThread::Convert()
{
    IsoImageHandle image;
    IsoStatHandle systemCnf;
    const std::optional<wxString> checkedBootId = CheckedBootId(image, systemCnf);
    if (!checkedBootId)
        return;
    const wxString bootId = *checkedBootId;

    // The record's Name holds these very bytes, so that the part names can be found from it.
    const std::string nameBytes(GameName.utf8_str().data());
    if (nameBytes.empty())
        return Fail(_("The game name is empty."));
    // The loader reads all 32 bytes of the field; a name that fills it needs no terminator.
    if (nameBytes.size() > NameFieldSize)
        return Fail(wxString::Format(
            _("The game name \"%s\" is too long: a name may hold at most %d bytes in UTF-8."),
            GameName, static_cast<int>(NameFieldSize)));
    if (StopAsked())
        return void(Result = false);

    UniqueFd sizeFile(::open(FileSystemPath(IsoPath).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat imageInfo {};
    if (!sizeFile.IsOpen() || ::fstat(sizeFile.Get(), &imageInfo) != 0)
        return Fail(wxString::Format(_("Could not open the image \"%s\": %s"), IsoPath,
                                     SystemReason(errno)));
    sizeFile.Close();
    const std::int64_t imageSize = imageInfo.st_size;
    const std::vector<PartRange> plan = PlanParts(imageSize);
    if (plan.size() > MaxParts)
        return Fail(wxString::Format(_("The image \"%s\" is too large: a game holds at most %d parts."),
                                     IsoPath, static_cast<int>(MaxParts)));

    const wxString stem = PartStem(GameNameCrc(nameBytes.c_str()), bootId);
    std::vector<wxString> partPaths;
    for (const PartRange& part : plan)
        partPaths.push_back(JoinPath(FolderPath, PartFileName(stem, part.Index)));
    const std::vector<wxString> besidePaths = ReplacementPaths(partPaths);
    for (std::size_t i = 0; i < partPaths.size(); ++i)
        if (SameFile(imageInfo, partPaths[i]) || SameFile(imageInfo, besidePaths[i]))
            return Fail(wxString::Format(
                _("The image \"%s\" is itself one of the part files to be written."), IsoPath));
    const wxString spaceProblem = FreeSpaceProblem(FolderPath, imageSize, partPaths);
    if (!spaceProblem.empty())
        return Fail(spaceProblem);
    // A game already on the drive stays whole until its new parts are: they are written beside
    // the old ones where there is room for both, and overwrite them in place only where not.
    const bool beside =
        AnyExists(partPaths) && FreeSpaceProblem(FolderPath, imageSize, besidePaths).empty();

    WorkerOwnsProgress = true;
    PartWriter writer(IsoPath, beside ? besidePaths : partPaths, plan, Stop_, Reports_);
    if (!WriteParts(writer, imageSize, beside ? &partPaths : nullptr))
        return;

    const GameEntry record = MakeGameRecord(nameBytes, bootId, static_cast<unsigned>(plan.size()),
                                            MediaCode(MediaType));
    const Outcome registered = RegisterGame(FolderPath, record);
    if (!registered.Ok()) {
        writer.RemoveParts();
        return Fail(registered.Error);
    }
    Reports_.Registered(record);

    // Everything the run opened is released before Done.
    systemCnf.reset();
    image.reset();
    Result = true;
    Done = true;
}
