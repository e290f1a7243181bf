// SPDX-License-Identifier: GPL-3.0-or-later
// A part file of this run: created new beside everything else in the drive folder, never
// through a link and never over a file that is there, and held (flock) for as long as the run
// may still write or rename it, so that another zandrel can tell it from a leftover.
#pragma once

#include <wx/string.h>

#include "DriveFolder.h"
#include "UniqueFd.h"

struct NewPartFile {
    UniqueFd File;       // open for writing and locked; closed on failure
    bool Taken = false;  // another run holds a file of that name: it is adding this game
    int Error = 0;       // errno of the failed step when neither open nor taken
};

// Creates `name` with O_CREAT|O_EXCL|O_NOFOLLOW and locks it at once. A file of that name that
// nobody holds is what an interrupted run left: it is removed (a link as a link, never its
// target) and the name created anew. Anything else in the way (a folder, a device) is EEXIST.
// Callers that may meet a leftover of another zandrel hold the folder's lock, so that no one
// removes a file between its creation and its lock.
NewPartFile CreateNewPartFile(const DriveFolder& drive, const wxString& name);
