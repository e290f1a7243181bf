// SPDX-License-Identifier: GPL-3.0-or-later
// An image file moved to the split layout.
#include "GameMove.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "DiscChecks.h"
#include "DriveSpace.h"
#include "FileIo.h"
#include "GameNameCrc.h"
#include "GameRecord.h"
#include "ImageDiscFacts.h"
#include "ImageFile.h"
#include "ImageFileChange.h"
#include "ImageFileRename.h"
#include "ImageFolder.h"
#include "MovedCopy.h"
#include "OpenImageSource.h"
#include "PartFiles.h"
#include "PartWriter.h"
#include "Quoted.h"
#include "RegisterGame.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// The plain data from `first` bytes on, `length` bytes, appended to `out`.
Outcome CopyData(ImageSource& source, std::int64_t first, std::int64_t length, int out,
                 const wxString& outPath, std::vector<unsigned char>& block,
                 const StopToken& stop, ByteCount* count)
{
    // `first` has to lie on a sector boundary, because the division below drops a remainder. The
    // offsets from PlanParts are multiples of PartSize, which keeps this true for whole GiB parts.
    const std::size_t sectorsPerBlock = block.size() / DataSectorBytes;
    for (std::int64_t done = 0; done < length;) {
        if (stop.Raised())
            return Outcome::Stop();
        const auto bytes = static_cast<std::size_t>(
            std::min<std::int64_t>(std::int64_t(block.size()), length - done));
        // Rounded up, because the source is read in whole sectors. With 2048-byte sectors, a rest
        // of 5000 bytes reads 3 sectors, 6144 bytes, and only the 5000 are written below.
        const std::size_t sectors = (bytes + DataSectorBytes - 1) / DataSectorBytes;
        const Outcome read = source.Read((first + done) / std::int64_t(DataSectorBytes),
                                         std::min(sectors, sectorsPerBlock), block.data());
        if (!read.Ok())
            return read;
        if (const int error = WriteAll(out, block.data(), bytes))
            return Outcome::Failure(FileFailure(_("cannot write"), VisibleText(outPath), error));
        done += static_cast<std::int64_t>(bytes);
        if (count)
            count->Done += static_cast<std::int64_t>(bytes);
    }
    return Outcome::Success();
}

// The name is compared without regard to case, so "cd" is still the CD folder; every other name
// counts as DVD.
GameMedia MediaOfFolder(const std::string& imageFolder)
{
    return SameNameAnyCase(imageFolder, ImageFolderName(GameMedia::Cd)) ? GameMedia::Cd
                                                                        : GameMedia::Dvd;
}

// Every part written whole and checked; the writers remove them again unless all went.
Outcome WriteParts(const DriveFolder& drive, ImageSource& source,
                   const std::vector<wxString>& names, const StopToken& stop, ByteCount* count)
{
    // `names` needs an entry for each range of this plan. The caller builds it from PlanParts over
    // the same DataBytes, so the counts agree.
    const std::vector<PartRange> plan = PlanParts(source.DataBytes());
    // All copies stay alive until the last one is checked, so an early return destroys them
    // together and removes the finished parts too. They are held by pointer because a NewCopy
    // cannot be copied or moved when the vector grows.
    std::vector<std::unique_ptr<NewCopy>> copies;
    std::vector<unsigned char> block(MoveBlockBytes);
    for (const PartRange& range : plan) {
        copies.push_back(std::make_unique<NewCopy>(
            drive, NativePath(names[range.Index]).value_or(std::string())));
        NewCopy& copy = *copies.back();
        Outcome step = copy.Begin();
        if (step.Ok())
            step = CopyData(source, range.Offset, range.Length, copy.Fd(), copy.Path(), block,
                            stop, count);
        // With an empty boot id only the sync and the size are checked: a part is a slice of the
        // disc, and a later one does not hold the disc's start.
        if (step.Ok())
            step = copy.Check(static_cast<std::uint64_t>(range.Length), wxString());
        if (!step.Ok())
            return step;
    }
    // Kept in a loop of its own, after the last check, so that a failure in part 3 still takes
    // parts 1 and 2 away.
    for (auto& copy : copies)
        copy->Keep();
    return Outcome::Success();
}

} // namespace

// The parts are written and checked first, then the game is registered in the list, and only then
// is the image file removed. Until the registering succeeds the image file is still the game, so
// every refusal or failure before that leaves it in place.
Outcome MoveToParts(const wxString& folder, const std::string& imageFolder,
                    const std::string& file, const FolderLockWait& wait, const StopToken& stop,
                    ByteCount* count)
{
    const ImageFileChange change(folder, imageFolder, file, wait);
    if (!change.Begun().Ok())
        return change.Noted(change.Begun());
    const std::optional<IsoFileName> name = ParseIsoFileName(file);
    int error = 0;
    struct stat status {};
    UniqueFd fd = change.Images().OpenRegular(file, error, status);
    if (!name || !fd.IsOpen())
        return change.Noted(Outcome::Failure(
            FileFailure(_("Could not read the image"), change.FilePath(), error)));
    // The disc facts and the format are read before the descriptor is moved into `image`; after
    // that `fd` is empty.
    const DiscFacts facts = ReadImageDiscFacts(fd.Get(), status, change.FilePath());
    if (!facts.Ps2)
        return change.Noted(Outcome::Refusal(
            wxString::Format(_("%s is not a PS2 disc."), change.FilePath())));
    const ImageFormat format = DetectImageFormat(fd.Get());
    ImageFile image(HeldFile{std::move(fd), NativePath(change.FilePath()).value_or(file),
                             change.FilePath(), status},
                    format);
    OpenedSource opened = OpenImageSource(image);
    if (!opened.Source)
        return change.Noted(Outcome::Failure(opened.Problem));
    // The reader belongs to `opened`, which has to stay in scope until WriteParts is done.
    ImageSource& source = *opened.Source;

    // The title as the list can hold it, which may be shorter than the one in the file name. The
    // duplicate test, the name checksum and the record all use this form, and the difference is
    // reported at the end.
    const std::string title = RenamedTitleBytes(TextFromNative(name->Title));
    // The size of the disc data the reader gives, not of the file: a compressed image is smaller
    // than the parts it fills. Data of 2.5 GiB gives 3 parts.
    const std::int64_t size = source.DataBytes();
    const auto partCount = static_cast<unsigned>(PlanParts(size).size());
    const GameEntry record = MakeGameRecord(title, facts.BootId, partCount,
                                            MediaCode(MediaOfFolder(change.ImageFolderName())));
    std::vector<GameEntry> entries;
    if (const Outcome read = ReadListRecords(change.Drive(), entries); !read.Ok())
        return change.Noted(read);
    // Compared byte for byte after the cut, so two long titles that differ only past the limit
    // count as the same name.
    const bool named = std::any_of(entries.begin(), entries.end(), [&title](const GameEntry& e) {
        return NameBytes(e) == title;
    });
    if (named)
        return change.Noted(Outcome::Refusal(wxString::Format(
            _("A split game named %s is already on the drive."), Quoted(TextFromNative(title)))));
    const wxString stem = PartStem(GameNameCrc(title.c_str()), facts.BootId);
    std::vector<wxString> partNames;
    for (unsigned i = 0; i < partCount; ++i) {
        partNames.push_back(PartFileName(stem, i));
        // Room for the whole game is asked for once, with the first part. The later calls pass 0
        // and are there to find a file that already has the part's name.
        const wxString room = RoomProblem(change.Drive(), NativePath(partNames.back()).value_or(""),
                                          i == 0 ? size : 0);
        if (!room.empty())
            return change.Noted(Outcome::Refusal(room));
    }

    // Written before the first part is made, with every part name in it, and not required for the
    // move to go on.
    PendingIntent intent(change.Drive());
    (void)intent.Write(MoveIntent(IntentAction::MoveToParts, record, change.ImageFolderName(),
                                  file, partNames));
    if (count)
        count->Total += size;
    Outcome moved = WriteParts(change.Drive(), source, partNames, stop, count);
    if (moved.Ok())
        moved = RegisterGameIn(change.Drive(), entries, record);  // the lock is held
    // If only the registering failed, WriteParts has already kept its copies and no destructor
    // removes them any more, so they go here. RoomProblem found none of these names in use before
    // the writing began.
    if (!moved.Ok()) {
        for (const wxString& part : partNames)
            (void)change.Drive().Remove(part);
        return change.Noted(moved);
    }
    (void)change.Drive().Sync();
    // The split game is complete and listed at this point, so an image file that cannot be removed
    // is a warning and the move still succeeds.
    if (const int removed = change.Images().Remove(file))
        moved.Warning = FileFailure(_("Could not remove"), change.FilePath(), removed);
    // Appended, so that a warning about the image file set just above is not lost.
    if (title != name->Title)
        moved.Warning += wxString::Format(_("The title was cut to the list's 32 bytes: %s"),
                                          Quoted(TextFromNative(title)));
    return change.Noted(change.Finish(moved));
}
