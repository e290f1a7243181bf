// SPDX-License-Identifier: GPL-3.0-or-later
// Where an export may not write: a file the drive's games need, or a name inside the drive
// folder that zandrel or the loader would take for one of its own files.
#pragma once

#include <wx/string.h>

#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"

// Refused when `target` lies in `drive` itself (the folder compared by identity, so another
// path, a link or a bind mount to it counts) under a name of the list, its backup, a part or
// a part's ".new"/".old" copy (any name starting "ul."), a temporary list, the intent file or
// the loader's "DVD" and "CD" folders, compared as FAT compares names (without regard to case
// or trailing dots); when it lies anywhere inside the drive's "DVD" or "CD" folder; or when it
// already is, also through a link, the list, its backup or a part of `entry`. Done otherwise,
// also when its folder cannot be looked at (the export's own create then says why).
Outcome CheckExportTarget(const DriveFolder& drive, const GameEntry& entry, const wxString& target);
