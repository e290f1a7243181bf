// SPDX-License-Identifier: GPL-3.0-or-later
// How every change of a drive begins: the drive's lock taken, then a change another zandrel
// left cut short finished (or undone) before this one looks at anything.
#pragma once

#include <wx/string.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "Outcome.h"

struct ChangeOpening {
    FolderLock Lock;
    wxString Notice;  // what the recovery of a change cut short did, said once
};

// Takes the lock of the open `folder` (its path `path` for the messages) as `wait` says and
// recovers a change cut short. Done with `opening` holding the lock, else Stopped (the wait)
// or Failed; nothing has changed then.
Outcome OpenChange(const DriveFolder& folder, const wxString& path, const FolderLockWait& wait,
                   ChangeOpening& opening);

// `result` with the recovery's notice said first: in its Warning when done, in its Error when
// refused or failed.
Outcome NotedWith(const wxString& notice, Outcome result);
