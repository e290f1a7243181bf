// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's move of a game between the layouts: "Move to DVD/ folder" (or "CD/") for a split
// game, "Split into parts" for an image file, run with a progress dialog, the grid filled again
// after.
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "BackgroundWork.h"
#include "DriveGames.h"
#include "GameMove.h"
#include "GamesGridFill.h"
#include "Quoted.h"
#include "zandrelDialog.h"

namespace {

// The pointer leads into the grid's own games, so it must not be kept across a refill. Null before
// the first fill or for a row out of range.
const DriveGame* RowGame(const wxGrid& grid, int row)
{
    const DriveGames* games = GridDriveGames(grid);
    if (!games || row < 0 || static_cast<std::size_t>(row) >= games->Games().size())
        return nullptr;
    return &games->Games()[static_cast<std::size_t>(row)];
}

} // namespace

wxString zandrelDialog::MoveMenuLabel(int row) const
{
    const DriveGame* game = RowGame(*GamesGrid, row);
    if (game && game->Layout == GameLayout::IsoFile)
        return _("Split into parts");
    if (game && game->Media == GameMedia::Cd)
        return _("Move to CD/ folder");
    // Also the label when the row shows no game.
    return _("Move to DVD/ folder");
}

void zandrelDialog::OnMoveSelected(wxCommandEvent& event)
{
    (void)event;
    const wxArrayInt rows = GamesGrid->GetSelectedRows();
    if (rows.IsEmpty())
        return;
    const DriveGame* game = RowGame(*GamesGrid, rows.Last());
    if (!game)
        return;
    // A copy, so that the work does not lean on the grid's games while it runs.
    const DriveGame chosen = *game;
    // Read once, so that the move and the refill after it use the same folder.
    const wxString folder = FolderPathText->GetValue();
    const wxString name = GamesGrid->GetCellValue(rows.Last(), 0);
    // One token for the dialog, the wait for the folder's lock and the copy: a stop reaches
    // whichever is under way.
    StopToken stop;
    const FolderLockWait wait{&stop, nullptr};
    ByteCount copied;
    Outcome result;
    // The work uses this function's locals by reference and `result` is read next, so the call
    // must not return before the work has ended. `copied` goes both to the dialog's settings and
    // to the move that counts in it.
    RunInBackground(this, {_("Moving game"), wxString::Format(_("Moving %s"), Quoted(name)), true,
                           std::chrono::milliseconds(0), &copied},
                    stop, [&] {
                        // Image is followed for an image file only; a split game is picked by its
                        // record's position and bytes, so a namesake is not moved instead.
                        result = chosen.Layout == GameLayout::IsoFile
                                     ? MoveToParts(folder, chosen.Image->Folder,
                                                   chosen.Image->FileName, wait, stop, &copied)
                                     : MoveToImageFile(folder,
                                                       RecordPick::Row(chosen.RecordIndex,
                                                                       chosen.Record),
                                                       IsoNaming::Id, wait, stop, &copied);
                    });
    // Filled again whatever the outcome, and before any message, so the rows behind the box show
    // what the drive holds now.
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
    if (result.Result == Outcome::Kind::Stopped)
        return;  // the user's own wish; the game stays as it was
    // A failure may come without a text of its own; the box then shows a general one.
    if (!result.Ok())
        wxMessageBox(result.Error.empty() ? wxString(_("the operation failed")) : result.Error,
                     _("Error"), wxICON_ERROR, this);
    else if (!result.Warning.empty())
        wxMessageBox(result.Warning, _("Warning"), wxICON_WARNING, this);
}
