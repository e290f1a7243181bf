// SPDX-License-Identifier: GPL-3.0-or-later
// A game added as one plain image file in the loader's image folder (DVD/ or CD/): the image's
// plain data written as a single part without the part size limit, through the same writer,
// reservation, pacing and progress as part files, under a ".new" name of its own until it is
// whole.
#include <cerrno>

#include <wx/translation.h>

#include "DriveKind.h"
#include "DriveSpace.h"
#include "ImageFolder.h"
#include "IsoFileName.h"
#include "ProcessingThread.h"
#include "SystemError.h"
#include "Text.h"

namespace {

std::string NewFileName(const std::string& fileName)
{
    return fileName + ".new";
}

// The loader and the kernel match the image folders' names without regard to case on FAT and
// exFAT alike.
bool MatchesAnyCase(const DriveKind& kind)
{
    return kind.IsFat() || kind.System == DriveSystem::ExFat;
}

} // namespace

bool ProcessingThread::AddIsoFile(const wxString& bootId, const std::string& nameBytes,
                                  std::int64_t imageSize)
{
    const std::string fileName =
        ComposeIsoFileName(std::string(bootId.utf8_str().data()), nameBytes, Naming_);
    const wxString nameProblem = IsoFileNameProblem(fileName);
    if (!nameProblem.empty())
        return Refused(nameProblem);
    if (FolderPath.empty())
        return Refused(FileFailure(_("Could not use the folder"), FolderPath, ENOENT));
    const DriveFolder drive(FolderPath);
    if (!drive.IsOpen())
        return Refused(FileFailure(_("Could not use the folder"), drive.Path(), drive.OpenError()));
    const DriveKind kind = DriveKindOf(drive.Fd());
    if (kind.System == DriveSystem::Fat32 && static_cast<std::uint64_t>(imageSize) > Fat32FileLimit)
        return Refused(TooLargeForFat32(IsoPath));

    bool made = false;
    const std::optional<DriveFolder> folder = LockedImageFolder(drive, MatchesAnyCase(kind), made);
    if (!folder)
        return false;
    const bool added = WriteIsoFile(drive, *folder, fileName, imageSize);
    // A failed add leaves the drive as it found it: no empty DVD/ or CD/ of its own making.
    if (!added && made)
        RemoveMadeFolder(drive);
    return added;
}

bool ProcessingThread::WriteIsoFile(const DriveFolder& drive, const DriveFolder& folder,
                                    const std::string& fileName, std::int64_t imageSize)
{
    const std::string newName = NewFileName(fileName);
    // The old file stays whole until the new one is: the drive needs room for both.
    const wxString spaceProblem = FreeSpaceProblem(folder, imageSize, {TextFromNative(newName)});
    if (!spaceProblem.empty())
        return Refused(spaceProblem);

    WorkerOwnsProgress = true;
    PartWriter writer(*Image_, folder, {TextFromNative(newName)}, {PartRange{0, imageSize, 0}},
                      Stop_, Reports_, TextPause);
    writer.WritesImageFile();
    return MakeIsoFile(drive, writer) && WriteParts(writer, imageSize) &&
           PutIsoFileInPlace(drive, folder, writer, newName, fileName);
}

void ProcessingThread::RemoveMadeFolder(const DriveFolder& drive)
{
    // Also after a cancel: the stop that ended the run does not end this short wait.
    int error = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, {}, error);
    if (lock.Held())
        (void)drive.RemoveFolder(ImageFolderName(Media_));  // another run's file keeps it
}

std::optional<DriveFolder> ProcessingThread::LockedImageFolder(const DriveFolder& drive,
                                                               bool anyCase, bool& made)
{
    const FolderLock lock = LockFolder(drive);
    if (!lock.Held() || StopAsked())
        return std::nullopt;
    made = OpenImageFolder(drive, Media_, anyCase).OpenError() == ENOENT;
    int error = 0;
    DriveFolder folder = MakeImageFolder(drive, Media_, anyCase, error);
    if (error != 0)
        return Failed(FileFailure(_("Could not use the folder"),
                                  drive.PathOf(TextFromNative(ImageFolderName(Media_))), error));
    return folder;
}

bool ProcessingThread::MakeIsoFile(const DriveFolder& drive, PartWriter& writer)
{
    // A leftover ".new" of an interrupted add is removed here: under the lock, so that no other
    // run's file is taken for one.
    const FolderLock lock = LockFolder(drive);
    if (!lock.Held())
        return false;
    const Outcome made = writer.CreateParts();
    if (made.Result == Outcome::Kind::Failed)
        Fail(made.Error);
    return made.Ok() && !StopAsked();
}

bool ProcessingThread::PutIsoFileInPlace(const DriveFolder& drive, const DriveFolder& folder,
                                         PartWriter& writer, const std::string& newName,
                                         const std::string& fileName)
{
    const FolderLock lock = LockFolder(drive);
    if (!lock.Held() || StopAsked())
        return false;
    // One rename: the name holds the old file or the new one, never part of either.
    if (const int error = folder.Rename(newName, fileName))
        return Refused(wxString::Format(_("Could not rename the image file \"%s\" to \"%s\": %s"),
                                        folder.PathOf(TextFromNative(newName)),
                                        folder.PathOf(TextFromNative(fileName)),
                                        SystemReason(error)));
    writer.Keep();
    (void)RemoveLoaderCache(folder);  // the loader rebuilds it; a cache left is no failure
    return true;
}
