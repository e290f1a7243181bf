// SPDX-License-Identifier: GPL-3.0-or-later
// Keys on the games grid: Delete asks, then deletes; F2 renames. Both act on the grid's cursor
// row, which is always the selected one; it is selected again here all the same, as a right
// click selects it for the menu. Tab leaves the grid.
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "Text.h"
#include "zandrelDialog.h"

void zandrelDialog::OnGridKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB && LeaveGridByTab(event.ShiftDown()))
        return;
    const bool del = key == WXK_DELETE || key == WXK_NUMPAD_DELETE;
    const int row = GamesGrid->GetGridCursorRow();
    if ((!del && key != WXK_F2) || event.HasAnyModifiers() || row < 0 ||
        row >= GamesGrid->GetNumberRows()) {
        event.Skip();
        return;
    }
    GamesGrid->SelectRow(row, false);
    const wxString name = GamesGrid->GetCellValue(row, 0);
    wxCommandEvent command(wxEVT_MENU);
    if (del) {
        OnDeleteSelected(command);  // which asks first
        return;
    }
    if (GamesGrid->GetCellValue(row, 2) == _("Corrupted"))
        return;  // as its menu item is disabled
    RenameStartText_ = name;
    OnRenameSelected(command);
    RenameStartText_.clear();
}

bool zandrelDialog::LeaveGridByTab(bool backward)
{
    // The grid is one stop of the tab order, whichever cell the cursor is on: the keyboard
    // walks its rows with the arrows. The grid's own Tab_Leave does not reach the next control
    // under GTK.
    // The controls made before and after the grid, which the tab order follows.
    (backward ? static_cast<wxWindow*>(GameNameText) : ProcessButton)->SetFocus();
    return true;
}
