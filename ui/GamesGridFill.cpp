// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamesGridFill.h"

#include <algorithm>

#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "IntentRecovery.h"
#include "DriveState.h"
#include "ImageDiscFacts.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "Text.h"

namespace {

wxString LayoutText(GameLayout layout)
{
    return layout == GameLayout::Split ? _("Split") : _("ISO");
}

// `state` is the drive as it was before the list was read: a change after it shows next time.
void ShowRows(wxGrid& grid, const GameList& list, const wxString& folder, DriveState state)
{
    auto* loaded =
        new LoadedDriveState(std::move(state), DriveGames(folder, list, ReadImageDiscFacts));
    grid.SetClientObject(loaded);
    // One repaint for the whole fill, not one per appended row.
    wxGridUpdateLocker noRepaints(&grid);
    ClearGamesGrid(grid);
    const DriveGames& games = loaded->Games;
    for (std::size_t index = 0; index < games.Games().size(); ++index) {
        const DriveGame& game = games.Games()[index];
        grid.AppendRows(1, true);
        const int row = grid.GetNumberRows() - 1;
        grid.SetCellValue(row, 0, GameName(game));
        grid.SetCellValue(row, 1, game.Media ? MediaName(*game.Media) : wxString());
        grid.SetCellValue(row, 2, games.SizeText(index));
        grid.SetCellValue(row, 3, LayoutText(game.Layout));
    }
}

} // namespace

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
    ShowRows(grid, list, folder, DriveStateOf(folder));
}

GameList* FillGamesGrid(wxGrid& grid, zandrelProcess& process, const wxString& folder,
                        wxString* listProblem, wxString* listWarning)
{
    // A change another zandrel left cut short is finished first, where the drive allows it at
    // once (no other zandrel at work on it), and said once the grid shows the outcome.
    const RecoveryReport recovered = RecoverIfFree(DriveFolder(folder));
    DriveState before = DriveStateOf(folder);
    ListFileRead read;
    GameList* list = process.LoadGameList(folder, &read);
    if (listProblem)
        *listProblem = list->Valid ? wxString() : ListFileProblem(read, ListFilePath(folder));
    if (listWarning)
        *listWarning = PartialRecordWarning(read, ListFilePath(folder));
    ShowRows(grid, *list, folder, std::move(before));
    if (!recovered.Notice.empty())
        wxMessageBox(RawBytesVisible(recovered.Notice), _("Warning"), wxICON_WARNING,
                     wxGetTopLevelParent(&grid));
    return list;
}

const DriveState* GridDriveState(const wxGrid& grid)
{
    const auto* loaded = dynamic_cast<const LoadedDriveState*>(grid.GetClientObject());
    return loaded ? &loaded->State : nullptr;
}

const DriveGames* GridDriveGames(const wxGrid& grid)
{
    const auto* loaded = dynamic_cast<const LoadedDriveState*>(grid.GetClientObject());
    return loaded ? &loaded->Games : nullptr;
}

const DriveGame* GridImageFileGame(const wxGrid& grid, int row)
{
    const DriveGames* games = GridDriveGames(grid);
    if (!games || row < 0 || static_cast<std::size_t>(row) >= games->Games().size())
        return nullptr;
    const DriveGame& game = games->Games()[static_cast<std::size_t>(row)];
    return game.Layout == GameLayout::IsoFile ? &game : nullptr;
}

void SelectGameRow(wxGrid& grid, int hint, const wxString& name, const wxString& media)
{
    auto shows = [&](int row) {
        return grid.GetCellValue(row, 0) == name && grid.GetCellValue(row, 1) == media;
    };
    int found = hint >= 0 && hint < grid.GetNumberRows() && shows(hint) ? hint : -1;
    for (int row = 0; found < 0 && row < grid.GetNumberRows(); ++row)
        if (shows(row))
            found = row;
    if (found < 0)
        return;
    grid.SetGridCursor(found, std::max(grid.GetGridCursorCol(), 0));
    grid.SelectRow(found, false);
    grid.MakeCellVisible(found, 0);
}
