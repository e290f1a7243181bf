// Finding the record a typed name means.
#pragma once

#include <wx/string.h>

#include "GameList.h"
#include "zandrelProcess.h"

// "no game named "NAME" in FOLDER"
wxString NoGameText(const wxString& typedName, const wxString& folder);

// Checks the folder, loads its list into `process` and finds the record `typedName` means; on
// failure reports the one line (the folder's problem, or "no game named ...") and returns null.
const GameEntry* OpenNamedGame(zandrelProcess& process, const wxString& folder,
                               const wxString& typedName);
