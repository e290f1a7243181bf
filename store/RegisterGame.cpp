// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterGame.h"

#include <algorithm>
#include <vector>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameRecord.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "SystemError.h"

namespace {

// The rewrite goes on when only the backup failed; the list then holds `wanted`, and what
// names the game's parts must stay.
Outcome Rewritten(const DriveFolder& drive, const std::vector<GameEntry>& wanted)
{
    const Outcome written = RewriteListFile(drive, wanted);
    if (written.Ok())
        return written;
    if (ListFileHolds(drive, wanted))
        return Outcome::Success();
    return written;
}

} // namespace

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

Outcome RegisterGameIn(const DriveFolder& drive, std::vector<GameEntry> entries,
                       const GameEntry& game)
{
    return Rewritten(drive, ListWithGame(std::move(entries), game));
}

Outcome RegisterGame(const DriveFolder& drive, const GameEntry& game)
{
    // The list is read and rewritten under the drive's lock, as every change of it is.
    int lockError = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, lockError);
    if (!lock.Held())
        return Outcome::Failure(FileFailure(_("Could not lock the folder"), drive.Path(), lockError));
    std::vector<GameEntry> entries;
    const Outcome read = ReadListRecords(drive, entries);
    if (!read.Ok())
        return read;
    return RegisterGameIn(drive, std::move(entries), game);
}

Outcome UnregisterGame(const DriveFolder& drive, const GameEntry& game)
{
    std::vector<GameEntry> entries;
    const Outcome read = ReadListRecords(drive, entries);
    if (!read.Ok())
        return read;
    const auto end = std::remove_if(entries.begin(), entries.end(),
                                    [&game](const GameEntry& entry) { return SameGame(entry, game); });
    if (end == entries.end())
        return Outcome::Success();
    entries.erase(end, entries.end());
    return Rewritten(drive, entries);
}
