// What "Check drive ..." tells: the games that are not sound, with why, and the files no game
// owns; one sentence when all is well. The checks are those of `zandrel-cli check`.
#pragma once

#include <vector>

#include <wx/string.h>

#include "GameEntry.h"

// Checks every game of `entries` in `folder` and the folder's leftover part files, and gives
// the report, one line each. Takes as long as reading every part's layout takes.
wxString DriveCheckReport(const wxString& folder, const std::vector<GameEntry>& entries);
