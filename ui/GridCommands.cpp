// The games grid: filling it from a folder's list, its right-click menu and the menu's commands.
#include <optional>

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "GameRecord.h"
#include "GamesGridFill.h"
#include "Text.h"
#include "zandrelDialog.h"

namespace {

// The row a menu command acts on: the last selected one, if any.
std::optional<int> SelectedRow(const wxGrid& grid)
{
    const wxArrayInt rows = grid.GetSelectedRows();
    if (rows.IsEmpty() || rows.Last() < 0 || rows.Last() >= grid.GetNumberRows())
        return std::nullopt;
    return rows.Last();
}

// A storage operation that could not do everything it was asked.
bool Failed(const Outcome& result)
{
    return result.Result == Outcome::Kind::Failed ||
           result.Result == Outcome::Kind::Refused;
}

} // namespace

void zandrelDialog::OnBrowseFolderClick(wxCommandEvent& event)
{
    (void)event;
    ClearGamesGrid(*GamesGrid);
    if (FolderDialog->ShowModal() != wxID_OK)
        return;
    FolderPathText->SetValue(FolderDialog->GetPath());
    wxString problem;
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, FolderDialog->GetPath(), &problem);
    // An empty grid alone would say the folder has no games.
    if (!problem.empty())
        wxMessageBox(problem, _("Error"), wxICON_ERROR, this);
}

void zandrelDialog::OnGridCellRightClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (row < 0 || row >= GamesGrid->GetNumberRows())
        return;
    GamesGrid->SelectRow(row, false);
    GamesGrid->SetFocus();
    EnableGridMenu(row);
    GamesGrid->PopupMenu(&GridPopupMenu, event.GetPosition());
}

void zandrelDialog::OnDeleteSelected(wxCommandEvent& event)
{
    (void)event;
    const auto row = SelectedRow(*GamesGrid);
    if (!row)
        return;
    const wxString name = GamesGrid->GetCellValue(*row, 0);
    const wxString folder = FolderPathText->GetValue();
    const Outcome result = Process->DeleteGame(name, folder);
    if (Failed(result)) {
        // The drive may now differ from the rows: show the error, then what is really there.
        wxMessageBox(result.Error, _("Error"), wxICON_ERROR, this);
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
        return;
    }
    if (const auto current = SelectedRow(*GamesGrid))
        GamesGrid->DeleteRows(*current, 1, true);
}

void zandrelDialog::OnRenameSelected(wxCommandEvent& event)
{
    (void)event;
    if (!SelectedRow(*GamesGrid))
        return;
    wxString newName = wxGetTextFromUser(_("Type new game name :"), _("Rename"), RenameStartText_,
                                         this, -1, -1, true);
    if (newName.empty())
        return;
    newName.Truncate(MaxRenameBytes);
    const wxString folder = FolderPathText->GetValue();
    const auto row = SelectedRow(*GamesGrid);
    if (!row)
        return;
    const Outcome result = Process->RenameGame(GamesGrid->GetCellValue(*row, 0), newName, folder);
    if (Failed(result)) {
        wxMessageBox(result.Error, _("Error"), wxICON_ERROR, this);
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
        return;
    }
    // The name as stored: 7-bit, so that the row still names its record for the next command.
    if (const auto current = SelectedRow(*GamesGrid))
        GamesGrid->SetCellValue(*current, 0, Latin1ToText(TextToAscii(newName)));
}
