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
