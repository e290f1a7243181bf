#include "GamesGridFill.h"

#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "IntentRecovery.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "Text.h"

void ClearGamesGrid(wxGrid& grid)
{
    // The tooltip described a row of the old rows; shown over the new ones it would lie.
    grid.GetGridWindow()->UnsetToolTip();
    // wxGrid asserts on deleting rows from an empty table.
    if (grid.GetNumberRows() > 0)
        grid.DeleteRows(0, grid.GetNumberRows(), true);
}

void ShowGamesList(wxGrid& grid, const GameList& list, const wxString& folder)
{
    // One repaint for the whole fill, not one per appended row.
    wxGridUpdateLocker noRepaints(&grid);
    ClearGamesGrid(grid);
    if (!list.Valid)
        return;
    const PartFolder parts(folder, list.Entries);
    for (const GameEntry& entry : list.Entries) {
        grid.AppendRows(1, true);
        const int row = grid.GetNumberRows() - 1;
        grid.SetCellValue(row, 0, NameText(entry));
        grid.SetCellValue(row, 1, MediaText(entry));
        grid.SetCellValue(row, 2, parts.GameSizeText(entry));
    }
}

GameList* FillGamesGrid(wxGrid& grid, zandrelProcess& process, const wxString& folder,
                        wxString* listProblem, wxString* listWarning)
{
    // A change another zandrel left cut short is finished first, where the drive allows it at
    // once (no other zandrel at work on it), and said once the grid shows the outcome.
    const RecoveryReport recovered = RecoverIfFree(DriveFolder(folder));
    ListFileRead read;
    GameList* list = process.LoadGameList(folder, &read);
    if (listProblem)
        *listProblem = list->Valid ? wxString() : ListFileProblem(read, ListFilePath(folder));
    if (listWarning)
        *listWarning = PartialRecordWarning(read, ListFilePath(folder));
    ShowGamesList(grid, *list, folder);
    if (!recovered.Notice.empty())
        wxMessageBox(RawBytesVisible(recovered.Notice), _("Warning"), wxICON_WARNING,
                     wxGetTopLevelParent(&grid));
    return list;
}
