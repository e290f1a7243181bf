// SPDX-License-Identifier: GPL-3.0-or-later
// A grid without rows has no cursor cell, so nothing shows that it holds the keyboard focus
// when Tab brings it there: it then shows the theme's focus frame around its cells' area. A
// grid of rows shows its cursor cell's frame as soon as the focus comes, not at the next key.
#pragma once

class wxGrid;

// Binds the painting and the repaints on focus changes; rows coming or going repaint the grid
// as it is.
void ShowFocusOfEmptyGrid(wxGrid& grid);
