// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the games grid from a folder's list file: the one place rows are built.
#pragma once

#include <wx/grid.h>
#include <wx/string.h>

#include "DriveState.h"
#include "GameList.h"
#include "zandrelProcess.h"

// Removes every row of the grid.
void ClearGamesGrid(wxGrid& grid);

// Empties the grid and adds one row per record of `list`, sized from the folder's part files.
void ShowGamesList(wxGrid& grid, const GameList& list, const wxString& folder);

// Empties the grid, loads folder/ul.cfg through `process` and adds one row per record: name,
// media type and the size of its part files (or "Corrupted"). Returns the loaded list, which
// `process` owns; the caller keeps it as LoadedGames. `listProblem`, when given, receives why a
// list file that is there could not be shown (empty when it was, or when there is none);
// `listWarning` what the user should know of a list that was shown (a partial record).
GameList* FillGamesGrid(wxGrid& grid, zandrelProcess& process, const wxString& folder,
                        wxString* listProblem = nullptr, wxString* listWarning = nullptr);

// The drive as it was when the grid was last filled; null before the first fill.
const DriveState* GridDriveState(const wxGrid& grid);

// Puts the cursor on, and selects, the row showing the game `name` of `media`: row `hint` when
// it does, else the first that does. Nothing changes when no row shows it.
void SelectGameRow(wxGrid& grid, int hint, const wxString& name, const wxString& media);
