// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the record a typed name means.
#pragma once

#include <wx/string.h>

#include "GameList.h"
#include "RecordPick.h"
#include "zandrelProcess.h"

// "no game named "NAME" in FOLDER"
wxString NoGameText(const wxString& typedName, const wxString& folder);

// Checks the folder, loads its list into `process` and finds the record `pick` means; on
// failure reports the one line (the folder's problem, "no game named ...", or the boot ids of
// the games that share the name) and returns null.
const GameEntry* OpenNamedGame(zandrelProcess& process, const wxString& folder,
                               const RecordPick& pick);

// How a refusal of a name several games have ends: what makes it exact.
wxString BootIdHint();
