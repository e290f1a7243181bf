// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmptyGridFocus.h"

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

// Tab brings the focus to the grid's own window, a click to its cells window.
bool HasFocusWithin(const wxGrid& grid)
{
    return grid.IsDescendant(wxWindow::FindFocus());
}

// A grid of rows paints as always; an empty one with the focus paints its space as the grid
// does (the default cell background), the theme's frame of a focused field just inside it, and
// the keyboard's focus rectangle within that.
void PaintCells(wxGrid& grid, wxPaintEvent& event)
{
    if (grid.GetNumberRows() > 0 || !HasFocusWithin(grid)) {
        event.Skip();
        return;
    }
    wxWindow* cells = grid.GetGridWindow();
    wxPaintDC dc(cells);
    dc.SetBackground(wxBrush(grid.GetDefaultCellBackgroundColour()));
    dc.Clear();
    wxRect frame(cells->GetClientSize());
    frame.Deflate(2);
    wxRendererNative::Get().DrawTextCtrl(cells, dc, frame, wxCONTROL_FOCUSED);
    frame.Deflate(4);
    wxRendererNative::Get().DrawFocusRect(cells, dc, frame);
    // The theme's focus colour, which a dark theme keeps bright: its dotted rectangle and a
    // field's frame hardly show on a dark background.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(frame);
}

// Also with rows: Tab gives the focus to the grid's own window, whose focus change does not
// repaint the cells, so the cursor cell's frame would show only after the next key.
void RepaintCells(wxGrid& grid, wxFocusEvent& event)
{
    event.Skip();
    grid.GetGridWindow()->Refresh();
}

} // namespace

void ShowFocusOfEmptyGrid(wxGrid& grid)
{
    wxWindow* cells = grid.GetGridWindow();
    cells->Bind(wxEVT_PAINT, [&grid](wxPaintEvent& event) { PaintCells(grid, event); });
    for (wxWindow* window : {static_cast<wxWindow*>(&grid), cells}) {
        window->Bind(wxEVT_SET_FOCUS, [&grid](wxFocusEvent& event) { RepaintCells(grid, event); });
        window->Bind(wxEVT_KILL_FOCUS, [&grid](wxFocusEvent& event) { RepaintCells(grid, event); });
    }
}
