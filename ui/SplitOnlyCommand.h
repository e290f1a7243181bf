// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's delete, rename and export work on split games only, so far: on the row of an
// image file in DVD/ or CD/ they say so and act on nothing, never on a record of that name.
#pragma once

#include <wx/grid.h>
#include <wx/window.h>

// True, after a box that says the command is for split games, when `row` shows an image file.
bool RefusedForImageFile(wxWindow* parent, const wxGrid& grid, int row);
