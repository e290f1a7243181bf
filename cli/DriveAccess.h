// SPDX-License-Identifier: GPL-3.0-or-later
// The drive folder a command works on, and its loaded list.
#pragma once

#include <wx/string.h>

#include "GameList.h"
#include "zandrelProcess.h"

// The one line for a folder that could not be used: its name and the errno's reason.
wxString FolderFailure(const wxString& folder, int error);

// Why `folder` cannot be used (missing, not a folder); empty when it can.
wxString FolderProblem(const wxString& folder);

// Loads the folder's ul.cfg into `process`. A folder without a list file, or with an empty one,
// has no games, as the desktop program shows it. A list file that exists but cannot be read, or
// is no regular file, is a failure: `error` says why, as the reader found it, and the result is
// null.
const GameList* LoadDriveList(zandrelProcess& process, const wxString& folder, wxString& error);

// Checks the folder and loads its list; on failure reports the one line and returns null.
const GameList* OpenDrive(zandrelProcess& process, const wxString& folder);
