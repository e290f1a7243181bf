// SPDX-License-Identifier: GPL-3.0-or-later
// The hold a run keeps on a file it writes: an exclusive flock(2) on the file itself, taken
// the moment it is created and kept for as long as the run may still write or rename it. It
// ends with the process, however that ends, so a file of that name nobody holds is what an
// interrupted run left behind.
#pragma once

#include <wx/string.h>

#include "DriveFolder.h"
#include "UniqueFd.h"

// Takes an exclusive flock on `fd` without waiting (a file's hold, or a folder's lock): 0,
// EWOULDBLOCK when another holds it, or the errno of a failed flock.
int HoldAtOnce(int fd);

// Opens the regular file `name` of the folder, never through a link and never waiting (a pipe
// in its place is not waited for), and takes its hold. 0: nobody held it, and `file` holds it
// now, until closed. EWOULDBLOCK: a run holds it. EEXIST: what lies there is no regular file.
// Otherwise the errno of the failed open or flock. `file` stays closed on every failure.
int HoldUnheldFile(const DriveFolder& drive, const wxString& name, UniqueFd& file);
