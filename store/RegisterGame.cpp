#include "RegisterGame.h"

#include <cstring>
#include <vector>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameRecord.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "SystemError.h"

namespace {

// The whole records of the folder's ul.cfg; a missing file is an empty list.
Outcome ReadListRecords(const DriveFolder& folder, std::vector<GameEntry>& entries)
{
    entries.clear();
    const ListFileRead read = ReadListFile(folder, ListFileAccess::ReadOnly);
    if (read.Result == ListFileRead::Status::Missing)
        return Outcome::Success();
    const wxString listPath = folder.PathOf(wxString::FromAscii(ListFileName));
    // A file that is no list has no errno to tell: the reader says what it is.
    if (read.Result == ListFileRead::Status::NotRegular ||
        read.Result == ListFileRead::Status::TooLarge)
        return Outcome::Failure(ListFileProblem(read, listPath));
    if (read.Result != ListFileRead::Status::Read)
        return Outcome::Failure(wxString::Format(_("Could not read the list file \"%s\": %s"),
                                                 listPath, SystemReason(read.Error)));
    entries = ListRecords(read.Bytes);
    return Outcome::Success();
}

} // namespace

Outcome RegisterGame(const DriveFolder& drive, const GameEntry& game)
{
    // The list is read and rewritten under the drive's lock, as every change of it is.
    int lockError = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, lockError);
    if (!lock.Held())
        return Outcome::Failure(FileFailure(_("Could not lock the folder"), drive.Path(), lockError));
    std::vector<GameEntry> entries;
    Outcome read = ReadListRecords(drive, entries);
    if (!read.Ok())
        return read;
    const std::vector<GameEntry> wanted = ListWithGame(std::move(entries), game);
    const Outcome written = RewriteListFile(drive, wanted);
    if (written.Ok())
        return written;
    // The rewrite goes on when only the backup failed; the game is then on the list, and
    // its parts must stay.
    std::vector<GameEntry> now;
    if (ReadListRecords(drive, now).Ok() && now.size() == wanted.size() &&
        std::memcmp(now.data(), wanted.data(), now.size() * sizeof(GameEntry)) == 0)
        return Outcome::Success();
    return written;
}
