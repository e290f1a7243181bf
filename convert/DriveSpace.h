// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's room for a game: whether the image fits into the drive folder before a single
// part is written, and the space of every part reserved before any copy begins.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "Outcome.h"
#include "PartWriter.h"
#include "StopToken.h"
#include "UniqueFd.h"

// Empty when `imageSize` bytes fit into the folder's free space, counting the space of the
// existing regular files `partNames` (they will be overwritten) as free; otherwise the reason,
// for the user. Also empty when the file system does not tell its size.
wxString FreeSpaceProblem(const DriveFolder& drive, std::int64_t imageSize,
                          const std::vector<wxString>& partNames);

// Parts copied at the same time would interleave their clusters on a FAT32 drive, and the
// loader needs each part file in one run of clusters; reserved one after the other, in part
// order, each gets a run of its own. Done, Stopped or Failed as an Outcome, with what it made.
struct PartReservation : Outcome {
    std::vector<wxString> Created;  // every part file created, to remove on failure
    // The same files, open for writing and locked (NewPartFile.h), from their reservation to
    // the end of their copy: vfat gives reserved clusters beyond the size back when the file's
    // inode is evicted.
    std::vector<UniqueFd> Files;
    bool Reserved = false;          // false where the file system cannot reserve space, or
                                    // lives in memory, where there is no layout to keep
    bool Refused = false;           // the file system cannot reserve space (EOPNOTSUPP and
                                    // kin): parts written at once would interleave there
};

// Creates every part file new (CreateNewPartFile: a leftover of that name goes first, one that
// another run holds fails the run), then reserves each part's length without changing its
// size (FALLOC_FL_KEEP_SIZE writes no zeros). A file system that cannot reserve space, and one
// in memory (tmpfs), is used unreserved; a drive without room for the reservation is a failure.
// `stop` is looked at before every file.
PartReservation ReserveParts(const DriveFolder& drive, const std::vector<wxString>& partNames,
                             const std::vector<PartRange>& plan, const StopToken& stop);
