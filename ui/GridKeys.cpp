// Keys on the games grid: Delete asks, then deletes; F2 renames. Both act on the grid's cursor
// row, which the arrow keys move without selecting it, so the row is selected first, as a right
// click selects it for the menu.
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
        const wxString question =
            wxString::Format(_("Delete \"%s\" and its part files?"), VisibleText(name));
        if (wxMessageBox(question, _("Delete"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) ==
            wxYES)
            OnDeleteSelected(command);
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
    // At the last cell (the first, going back) Tab goes on to the next control, as it does
    // everywhere else in the dialog; the grid's own Tab_Leave does not reach it under GTK.
    const int row = GamesGrid->GetGridCursorRow();
    const int col = GamesGrid->GetGridCursorCol();
    const bool atEnd = backward ? row <= 0 && col <= 0
                                : row < 0 || (row == GamesGrid->GetNumberRows() - 1 &&
                                              col == GamesGrid->GetNumberCols() - 1);
    if (!atEnd)
        return false;
    // The controls made before and after the grid, which the tab order follows.
    (backward ? static_cast<wxWindow*>(GameNameText) : ProcessButton)->SetFocus();
    return true;
}
