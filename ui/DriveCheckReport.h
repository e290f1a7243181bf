// SPDX-License-Identifier: GPL-3.0-or-later
// What "Check drive ..." tells: the drive as the loader sees it, the games that are not sound,
// with why, the fragmented ones, and the files no game owns; one sentence when all is well, or
// when the folder or its list is gone. The checks are
// those of `zandrel-cli check`, and so is the clean of the leftovers it lists.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "GameCheck.h"
#include "GameEntry.h"

struct DriveCheck {
    wxString Text;       // the report, one line each
    bool Gone = false;   // the folder, or the list the games came from, is not there any more
    StrayFiles Stray;    // what the report lists beside the games
    std::vector<wxString> Removable;  // of those, what the clean may remove
    std::uint64_t RemovableBytes = 0;
    bool Fixable = false;  // the drive was read and a part or a memory card is in pieces

    bool Cleanable() const { return !Removable.empty(); }
};

// Checks every game of `entries` in `folder` and the folder's leftover files. `listExpected`:
// the games came from a list file (or the grid showed one), so a folder without one has lost
// it. Takes as long as reading every part's layout takes.
DriveCheck CheckDrive(const wxString& folder, const std::vector<GameEntry>& entries,
                      bool listExpected);

// Removes, under the drive's lock, the leftovers `check` listed that no running zandrel holds,
// and says what it did. Waits for the lock as long as a change of the list takes.
wxString CleanDrive(const wxString& folder, const DriveCheck& check);

// Rewrites the drive's fragmented files in fewer pieces where the free space allows, as
// `check --fix` does, and says what it did for each. Waits for the lock as a change does.
wxString FixDrive(const wxString& folder);
