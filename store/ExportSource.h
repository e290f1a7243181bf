// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of one game, opened together for an export: under the drive's lock, from the
// record the list holds at that moment, so that the copy, made once the lock is let go, reads
// one version of the game whatever another zandrel adds, renames or deletes meanwhile.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "FolderLock.h"
#include "GameEntry.h"
#include "Outcome.h"
#include "RecordPick.h"
#include "UniqueFd.h"

struct OpenPart {
    wxString Path;  // as the user is told it
    std::uint64_t Size = 0;
    UniqueFd Fd;    // at its start
};

struct ExportSource {
    GameEntry Entry{};  // the record as the list held it
    std::vector<OpenPart> Parts;

    std::uint64_t Total() const;
};

// Opens the drive folder `folder`, waits for its lock as `wait` says, reads its list again and
// finds the record `pick` means there; refuses a `target` the drive would use
// (CheckExportTarget); then opens parts 00 .. Parts-1, each a regular file of the folder (a
// link, pipe or device is looked at, never opened), every part but the last of exactly 2^30
// bytes and the last of 1 to 2^30, as its descriptor says. The lock is let go before this
// returns. Done with `source` filled, or Stopped (the wait), NotFound (the list no longer has
// the record), Refused or Failed, and `source` empty.
Outcome OpenForExport(const wxString& folder, const RecordPick& pick, const wxString& target,
                      const FolderLockWait& wait, ExportSource& source);
