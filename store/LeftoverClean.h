// SPDX-License-Identifier: GPL-3.0-or-later
// Removing what interrupted runs left on a drive once the check has listed it: the new parts
// and images of adds that no running zandrel holds, and the partial lists of changes cut
// short. Nothing a record names, no kept ".old" part (it may be a game's only copy) and no
// other file is ever touched.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameCheck.h"

struct LeftoverClean {
    std::vector<wxString> Removed;
    std::vector<wxString> InUse;   // a running zandrel holds it: left where it is
    std::vector<wxString> Failed;  // a sentence each: the file and why it stayed
    std::vector<wxString> Gone;    // not there any more when the clean came to it
    std::uint64_t RemovedBytes = 0;

    bool Complete() const { return InUse.empty() && Failed.empty(); }
};

// The files of a check's report that the clean removes when nobody holds them: the ".new"
// leftovers and the temporary lists, in that order.
std::vector<wxString> RemovableFiles(const StrayFiles& listed);

// Removes the files of `listed` (its RemovableFiles only) that are still what the check took
// them for: a leftover nobody holds, a temporary list.
// `lock` is the drive's, held by the caller: no change of the list is under way, and no add
// takes a leftover's name over while the clean looks at it. A file gone meanwhile is skipped.
LeftoverClean CleanLeftovers(const DriveFolder& drive, const FolderLock& lock,
                             const StrayFiles& listed);

// What the clean did, for the terminal and the dialog: a line for what was removed and the
// space it freed, one for each file left, each line ended.
wxString LeftoverCleanText(const LeftoverClean& clean);
