// Reserves the space of every part on the drive before any copy begins. Parts copied at the same
// time would interleave their clusters on a FAT32 drive, and the loader needs each part file in
// one run of clusters; reserved one after the other, in part order, each gets a run of its own.
#pragma once

#include <atomic>
#include <vector>

#include <wx/string.h>

#include "PartPlan.h"

struct PartReservation {
    std::vector<wxString> Created;  // every part file created or emptied, to remove on failure
    wxString Error;                 // empty unless a part could not be created or reserved
    bool Reserved = false;          // false where the file system cannot reserve space, or
                                    // lives in memory, where there is no layout to keep
};

// Creates (or empties) every part file, then reserves each part's length without changing its
// size (FALLOC_FL_KEEP_SIZE writes no zeros). A file system that cannot reserve space, and one
// in memory (tmpfs), is used unreserved; a drive without room for the reservation is a failure.
// `stop` is looked at before every file.
PartReservation ReserveParts(const std::vector<wxString>& partPaths,
                             const std::vector<PartRange>& plan, const std::atomic<bool>& stop);
