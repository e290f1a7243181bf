// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's commands beyond adding, listing, deleting and renaming: where they are bound and
// when the popup offers them.
#include <algorithm>

#include <wx/translation.h>

#include "EmptyGridFocus.h"
#include "ImageDropTarget.h"
#include "zandrelDialog.h"

void zandrelDialog::SetUpAddedCommands()
{
    GridPopupMenu.AppendSeparator();
    ExportMenuItem = GridPopupMenu.Append(ID_MENU_EXPORT, _("Export ..."));
    CheckDriveMenuItem = GridPopupMenu.Append(ID_MENU_CHECK, _("Check drive ..."));
    MoveMenuItem = GridPopupMenu.Append(ID_MENU_MOVE, MoveMenuLabel(-1));
    Bind(wxEVT_MENU, &zandrelDialog::OnMoveSelected, this, ID_MENU_MOVE);
    Bind(wxEVT_MENU, &zandrelDialog::OnExportSelected, this, ID_MENU_EXPORT);
    Bind(wxEVT_MENU, &zandrelDialog::OnCheckDriveSelected, this, ID_MENU_CHECK);

    // Tab leaves the grid; the arrows move among its rows.
    GamesGrid->SetTabBehaviour(wxGrid::Tab_Leave);
    // The highlighted row is the cursor's, however the cursor moved (arrows, Page Up/Down,
    // Ctrl+Home/End, a click): the keys act on the row the user sees chosen.
    GamesGrid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        if (event.Selecting() && event.GetRow() >= 0 && event.GetRow() < GamesGrid->GetNumberRows())
            GamesGrid->SelectRow(event.GetRow(), false);
    });
    GamesGrid->GetGridWindow()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitNameColumn();
    });
    FitNameColumn();
    // ChangeValue, which fills the field from an image, sends no text event: this is typing.
    GameNameText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        NameTyped_ = true;
    });
    ShowFocusOfEmptyGrid(*GamesGrid);
    // A right click beside the cells, or on a grid without rows, sends no cell event.
    MediaTypeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { MediaChosenForImage_ = false; });
    GamesGrid->Bind(wxEVT_CONTEXT_MENU, &zandrelDialog::OnGridContextMenu, this);
    GamesGrid->Bind(wxEVT_KEY_DOWN, &zandrelDialog::OnGridKeyDown, this);
    GamesGrid->GetGridWindow()->Bind(wxEVT_MOTION, &zandrelDialog::OnGridMotion, this);
    GameNameText->Bind(wxEVT_KEY_DOWN, &zandrelDialog::OnNameKeyDown, this);
    // A box that closes over the grid may leave part of a row's highlight painted where it
    // stood: the grid is painted anew once the dialog is active again.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            GamesGrid->Refresh();
    });

    // Each text field is a drop site of its own in GTK and would take a file as its URI text.
    SetDropTarget(new ImageDropTarget(*this, DropSite::Dialog));
    IsoPathText->SetDropTarget(new ImageDropTarget(*this, DropSite::IsoField));
    FolderPathText->SetDropTarget(new ImageDropTarget(*this, DropSite::FolderField));
    GameNameText->SetDropTarget(new ImageDropTarget(*this, DropSite::NameField));

    // A long path is cut in its field: the whole of it is the field's tooltip.
    for (wxTextCtrl* field : {IsoPathText, FolderPathText})
        field->Bind(wxEVT_TEXT, [field](wxCommandEvent& event) {
            event.Skip();
            if (field->GetValue().empty())
                field->UnsetToolTip();
            else
                field->SetToolTip(field->GetValue());
        });
}

void zandrelDialog::FitNameColumn()
{
    // On a narrow grid (a small or scaled screen) the media and size columns give way with the
    // name, down to what their words need, so that the layout column stays in view.
    constexpr int narrowest = 90;
    const int width = GamesGrid->GetGridWindow()->GetClientSize().x;
    const int layout = GamesGrid->GetColSize(3);
    const int facts = std::clamp((width - layout) / 3, narrowest, GamesGrid->GetDefaultColSize());
    GamesGrid->SetColSize(1, facts);
    GamesGrid->SetColSize(2, facts);
    GamesGrid->SetColSize(0, std::max(width - layout - 2 * facts, facts));
}

void zandrelDialog::EnableGridMenu(int row)
{
    const bool onGame = row >= 0 && row < GamesGrid->GetNumberRows();
    const bool whole = onGame && GamesGrid->GetCellValue(row, 2) != _("Corrupted");
    DeleteMenuItem->Enable(onGame);
    RenameMenuItem->Enable(whole);
    ExportMenuItem->Enable(whole);
    MoveMenuItem->SetItemLabel(MoveMenuLabel(row));
    MoveMenuItem->Enable(whole);
    CheckDriveMenuItem->Enable(!FolderPathText->GetValue().empty());
}

void zandrelDialog::OnGridContextMenu(wxContextMenuEvent& event)
{
    const wxPoint screen = event.GetPosition();
    if (screen == wxDefaultPosition)
        return ShowMenuForCursorRow();  // the Menu key or Shift+F10
    wxWindow* cells = GamesGrid->GetGridWindow();
    const wxPoint point = GamesGrid->CalcUnscrolledPosition(cells->ScreenToClient(screen));
    const int row = GamesGrid->YToRow(point.y);
    if (row != wxNOT_FOUND && GamesGrid->XToCol(point.x) != wxNOT_FOUND)
        return;  // a cell's own right click shows the menu for its row
    GamesGrid->ClearSelection();
    EnableGridMenu(-1);
    GamesGrid->PopupMenu(&GridPopupMenu, GamesGrid->ScreenToClient(screen));
}

void zandrelDialog::ShowMenuForCursorRow()
{
    const int row = GamesGrid->GetGridCursorRow();
    if (row < 0 || row >= GamesGrid->GetNumberRows()) {
        EnableGridMenu(-1);
        GamesGrid->PopupMenu(&GridPopupMenu);
        return;
    }
    GamesGrid->SelectRow(row, false);
    EnableGridMenu(row);
    // Under the row's first cell, where a right click on it would have shown the menu.
    wxWindow* cells = GamesGrid->GetGridWindow();
    const wxRect cell = GamesGrid->CellToRect(row, 0);
    cells->PopupMenu(&GridPopupMenu, GamesGrid->CalcScrolledPosition(cell.GetBottomLeft()));
}
