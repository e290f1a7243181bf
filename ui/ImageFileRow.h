// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's delete, rename and export on the row of an image file in DVD/ or CD/: the file
// that row shows, never a record of that name.
#pragma once

#include <memory>
#include <string>

#include <wx/grid.h>
#include <wx/string.h>

#include "DriveGame.h"

// The image file of `row`, held on its own: the grid's games go with the next reload. Null for
// a split game's row.
std::shared_ptr<const ImageFileEntry> RowImageFile(const wxGrid& grid, int row);

// The question asked before the delete of `image`, shown as `shownName`.
wxString DeleteImageFileQuestion(const wxString& shownName, const ImageFileEntry& image);

// Puts the cursor on, and selects, the row showing the file `fileName` of the image folder
// `image` was in. Nothing changes when no row shows it.
void SelectImageFileRow(wxGrid& grid, const ImageFileEntry& image, const std::string& fileName);
