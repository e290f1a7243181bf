// SPDX-License-Identifier: GPL-3.0-or-later
// A fragmented file of the drive (a game's part, a memory card in VMC/) rewritten into fewer
// pieces where the free space allows: a new copy is written beside it in one sequential pass
// (reserved first where the file system can), its layout read back from the device, and only
// a copy in fewer pieces is renamed over the old file, under the drive's lock and with the
// intent file, so that the file is whole under its name at every moment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "FolderLock.h"

struct FileFix {
    wxString Name;                  // as the folder names it; "VMC/<card>" for a card
    unsigned Before = 0;            // pieces of the file as it was
    std::optional<unsigned> After;  // pieces of the new copy, when it was written and read
    bool Replaced = false;          // the new copy took the file's place
    bool NoRoom = false;            // the free space held no copy in fewer pieces
    wxString Problem;               // why it was kept, when it was; "" when it was replaced
};

struct FragmentFix {
    wxString Refusal;  // why nothing was changed; "" when the fix ran
    wxString Notice;   // what the recovery of a change cut short did, said once
    std::vector<FileFix> Files;  // every fragmented file, in the list's order, cards last

    bool NoRoomLeft() const;
};

// Every fragmented file of `folder`'s games and memory cards made better where it can be.
// `device` is the drive's device or image where the system does not tell it.
FragmentFix FixFragments(const DriveFolder& folder, const std::optional<std::string>& device,
                         const FolderLockWait& wait);

// The report, before and after for every file, each line ended; the loader's advice last
// where the free space allowed no improvement.
wxString FragmentFixText(const FragmentFix& fix);
