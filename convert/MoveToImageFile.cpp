// SPDX-License-Identifier: GPL-3.0-or-later
// A split game moved to the image-file layout.
#include "GameMove.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "DriveKind.h"
#include "DriveSpace.h"
#include "FileIo.h"
#include "GameEntry.h"
#include "ImageDiscFacts.h"
#include "ImageFolder.h"
#include "ListChange.h"
#include "MovedCopy.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Every media code but the CD one counts as DVD, so a record with an unexpected value still gets a
// folder.
GameMedia MediaOf(const GameEntry& entry)
{
    return entry.Media == MediaCode(GameMedia::Cd) ? GameMedia::Cd : GameMedia::Dvd;
}

// Why the game cannot become the file `fileName` of a drive of `kind`; empty when it can.
wxString FileProblem(const std::string& fileName, const DriveKind& kind, std::uint64_t size,
                     const wxString& game)
{
    const wxString nameProblem = IsoFileNameProblem(fileName);
    if (!nameProblem.empty())
        return nameProblem + wxT(" ") + _("Rename it first.");
    // Only FAT32 sets a size limit here, and a game of exactly Fat32FileLimit bytes still passes.
    if (kind.System == DriveSystem::Fat32 && size > Fat32FileLimit)
        return wxString::Format(
            _("%s is larger than a FAT32 file can be; it stays as split parts."), game);
    return wxString();
}

// The parts, in order, copied into the open new file.
Outcome CopyParts(const DriveFolder& drive, const std::vector<PartFile>& parts, int out,
                  const wxString& outPath, const StopToken& stop, ByteCount* count)
{
    std::vector<unsigned char> block(MoveBlockBytes);
    for (const PartFile& part : parts) {
        int error = 0;
        struct stat status {};
        const UniqueFd in = drive.OpenRegular(part.Name, error, status);
        if (!in.IsOpen())
            return Outcome::Failure(FileFailure(_("Could not read the image"), part.Path, error));
        // The length comes from the file just opened, not from the earlier listing. A part that
        // changed size in between makes the new file differ from the listed total, which
        // NewCopy::Check then refuses.
        const Outcome copied = CopyBytes(in.Get(), part.Path, status.st_size, out, outPath,
                                         block, stop, count);
        if (!copied.Ok())
            return copied;
    }
    return Outcome::Success();
}

// The steps once the refusals are passed: the file whole and checked under its ".new" name,
// then in place, then the record and the parts gone.
class ToFile {
public:
    // The change and the image folder are held by reference and must outlive this object; the
    // records and parts are its own.
    ToFile(ListChange& change, const DriveFolder& images, std::vector<GameEntry> entries,
           std::size_t index, std::vector<PartFile> parts)
        : Change_(change), Images_(images), Entries_(std::move(entries)), Index_(index),
          Parts_(std::move(parts))
    {
    }

    // Nothing of the old game is touched until the new file is whole, checked and under its final
    // name. Up to then, each early return leaves the list and the parts as they were, and the
    // NewCopy removes its file.
    Outcome Run(const std::string& imageFolder, const std::string& fileName,
                const StopToken& stop, ByteCount* count)
    {
        const GameEntry record = Entries_[Index_];
        std::vector<wxString> partNames;
        std::uint64_t total = 0;
        for (const PartFile& part : Parts_) {
            partNames.push_back(part.Name);
            total += part.Size;
        }
        if (count)
            count->Total += static_cast<std::int64_t>(total);
        // Written before the first file is made, so that a note of the move exists whatever step
        // it stops at. The result is dropped: a note that cannot be written does not hold up the
        // move.
        PendingIntent intent(Change_.Folder());
        (void)intent.Write(MoveIntent(IntentAction::MoveToFile, record, imageFolder, fileName,
                                      partNames));
        const std::string newName = NewImageFileName(fileName);
        NewCopy copy(Images_, newName);
        Outcome step = copy.Begin();
        if (step.Ok())
            step = CopyParts(Change_.Folder(), Parts_, copy.Fd(), copy.Path(), stop, count);
        // The expected size is the sum of the listed parts, so parts of 1 GiB, 1 GiB and 300 MiB
        // must give one file of 2348 MiB. The boot id is read back from the new file and compared
        // with the record's.
        if (step.Ok())
            step = copy.Check(total, BootIdText(record));
        if (!step.Ok())
            return step;
        // Renamed before Keep, so that after a failed rename the destructor still removes the file
        // under its ".new" name.
        if (const int error = Images_.Rename(newName, fileName))
            return Outcome::Failure(FileFailure(_("Could not rename"), copy.Path(), error));
        copy.Keep();
        (void)Images_.Sync();
        // The record leaves the list before any part is deleted. If the list cannot be written,
        // removing the new file is enough to return to the split game; with the parts gone first
        // there would be no way back.
        std::vector<GameEntry> without = Entries_;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(Index_));
        const Outcome written = Change_.Write(without);
        if (!written.Ok()) {
            (void)Images_.Remove(fileName);  // the parts are still the game
            return written;
        }
        // By now the list no longer names the parts and the image file is complete, so a part that
        // cannot be removed does not turn the move into a failure.
        for (const PartFile& part : Parts_)
            (void)Change_.Folder().Remove(part.Name);
        (void)Change_.Folder().Sync();
        (void)RemoveLoaderCache(Images_);
        (void)Images_.Sync();
        return written;
    }

private:
    ListChange& Change_;
    const DriveFolder& Images_;
    const std::vector<GameEntry> Entries_;
    const std::size_t Index_;
    const std::vector<PartFile> Parts_;
};

} // namespace

// Finds the record, then goes through the refusals from the cheapest to those that need the image
// folder, and hands the work to ToFile. `change` lives through the whole call, and ToFile works on
// its folder and list. `movedTo` may be null and is set only on success.
Outcome MoveToImageFile(const wxString& folder, const RecordPick& pick, IsoNaming naming,
                        const FolderLockWait& wait, const StopToken& stop, ByteCount* count,
                        std::string* movedTo)
{
    ListChange change(folder, wait);
    if (!change.Begun().Ok())
        return change.Begun();
    GameList current;
    std::size_t index = 0;
    const Outcome found = change.FindRecord(current, pick, index);
    if (!found.Ok())
        return change.Noted(found);
    const GameEntry record = current.Entries[index];
    const wxString game = Quoted(NameText(record));
    int listError = 0;
    std::vector<PartFile> parts = change.Parts().GameParts(record, &listError);
    if (listError)
        return change.Noted(Outcome::Failure(
            FileFailure(_("Could not read the folder"), change.Folder().Path(), listError)));
    std::uint64_t total = 0;
    for (const PartFile& part : parts)
        total += part.Size;
    // The number of parts found must equal the number in the record: a record of 3 parts with 2 on
    // the drive is refused here, before anything is written. A total of 0 is refused as well,
    // since it would give an empty image.
    if (parts.size() != record.Parts || total == 0)
        return change.Noted(Outcome::Refusal(
            wxString::Format(_("%s is not whole on the drive; it stays as it is."), game)));

    const std::string fileName = ComposeIsoFileName(
        std::string(BootIdText(record).utf8_str().data()), NameBytes(record), naming);
    const DriveKind kind = DriveKindOf(change.Folder().Fd());
    const wxString problem = FileProblem(fileName, kind, total, game);
    if (!problem.empty())
        return change.Noted(Outcome::Refusal(problem));
    // The folder is made only for a move that can go: a refusal leaves the drive as it was.
    const wxString space = FreeSpaceProblem(change.Folder(), static_cast<std::int64_t>(total), {});
    if (!space.empty())
        return change.Noted(Outcome::Refusal(space));
    // These file systems match names without regard to case, so a folder spelled "dvd" and one
    // spelled "DVD" are the same there.
    const bool anyCase = kind.IsFat() || kind.System == DriveSystem::ExFat;
    int error = 0;
    const DriveFolder images = MakeImageFolder(change.Folder(), MediaOf(record), anyCase, error);
    if (error != 0)
        return change.Noted(Outcome::Failure(
            FileFailure(_("Could not use the folder"),
                        change.Folder().PathOf(TextFromNative(ImageFolderName(MediaOf(record)))),
                        error)));
    // Taken from the folder actually opened, since its spelling can differ from ImageFolderName;
    // the intent and `movedTo` both carry this form.
    const std::string imageFolder = FolderNameOf(images);
    // A file already of that name has to be refused before ToFile runs: its rename puts the new
    // copy under this name, and its way back from a failed list write removes whatever has it.
    const wxString room = RoomProblem(images, fileName, static_cast<std::int64_t>(total));
    if (!room.empty())
        return change.Noted(Outcome::Refusal(room));
    const Outcome moved = ToFile(change, images, current.Entries, index, std::move(parts))
                              .Run(imageFolder, fileName, stop, count);
    if (moved.Ok() && movedTo)
        *movedTo = imageFolder + "/" + fileName;
    return change.Noted(moved);
}
