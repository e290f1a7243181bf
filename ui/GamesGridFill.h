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

// Empties the grid and adds one row per game of the drive: the records of `list`, sized from
// the folder's part files, then the image files of its CD and DVD folders.
void ShowGamesList(wxGrid& grid, const GameList& list, const wxString& folder);

// Empties the grid, loads folder/ul.cfg through `process` and adds one row per game: name,
// media type, size (or "Corrupted", or "not a PS2 disc") and layout, the split games first. Returns the loaded list, which
// `process` owns; the caller keeps it as LoadedGames. `listProblem`, when given, receives why a
// list file that is there could not be shown (empty when it was, or when there is none);
// `listWarning` what the user should know of a list that was shown (a partial record).
GameList* FillGamesGrid(wxGrid& grid, zandrelProcess& process, const wxString& folder,
                        wxString* listProblem = nullptr, wxString* listWarning = nullptr);

// The drive as it was when the grid was last filled; null before the first fill.
const DriveState* GridDriveState(const wxGrid& grid);

// The games the rows show, row i game i; null before the first fill.
const DriveGames* GridDriveGames(const wxGrid& grid);

// The game of `row` when it is an image file in DVD/ or CD/; null for a split game's row.
const DriveGame* GridImageFileGame(const wxGrid& grid, int row);

// Puts the cursor on, and selects, the row showing the game `name` of `media`: row `hint` when
// it does, else the first that does. Nothing changes when no row shows it.
void SelectGameRow(wxGrid& grid, int hint, const wxString& name, const wxString& media);
