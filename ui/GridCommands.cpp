// SPDX-License-Identifier: GPL-3.0-or-later
// The games grid: filling it from a folder's list, its right-click menu and the menu's commands.
#include <algorithm>
#include <optional>

#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "GameRecord.h"
#include "DriveGames.h"
#include "GamesGridFill.h"
#include "ImageFileDelete.h"
#include "ImageFileRename.h"
#include "ImageFileRow.h"
#include "Text.h"
#include "Utf8ByteValidator.h"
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

// The row's own record, by its position and its bytes: two games of one name, or a Latin-1
// "Café" beside a UTF-8 one, each stay their own row. None for a row that shows no split game:
// a row never stands for another game of its name.
std::optional<RecordPick> RowRecord(const wxGrid& grid, int row)
{
    const DriveGames* games = GridDriveGames(grid);
    if (!games || row < 0 || static_cast<std::size_t>(row) >= games->Games().size())
        return std::nullopt;
    const DriveGame& game = games->Games()[static_cast<std::size_t>(row)];
    if (game.Layout != GameLayout::Split)
        return std::nullopt;
    return RecordPick::Row(game.RecordIndex, game.Record);
}

// A storage operation that could not do everything it was asked.
bool Failed(const Outcome& result)
{
    return result.Result == Outcome::Kind::Failed ||
           result.Result == Outcome::Kind::Refused;
}

// The busy cursor of a change that waits for another zandrel's lock on the drive: it shows
// once the wait has lasted a second and goes with the change. The wait polls the lock without
// handling events, so no other command can start in the dialog meanwhile.
class DriveWaitCursor {
public:
    explicit DriveWaitCursor(zandrelProcess& process) : Process_(process)
    {
        Process_.LockWait.Waiting = [this] {
            Shown_ = true;
            wxBeginBusyCursor();
        };
    }
    ~DriveWaitCursor()
    {
        Process_.LockWait.Waiting = nullptr;
        if (Shown_)
            wxEndBusyCursor();
    }
    DriveWaitCursor(const DriveWaitCursor&) = delete;
    DriveWaitCursor& operator=(const DriveWaitCursor&) = delete;

private:
    zandrelProcess& Process_;
    bool Shown_ = false;
};

// After a change the grid shows the list as it is now: as the change left it, or, when the
// change failed, as the drive holds it. Returns the list the grid shows.
GameList* ShowChanged(wxWindow* parent, wxGrid& grid, zandrelProcess& process,
                      const Outcome& result, const wxString& folder)
{
    if (Failed(result)) {
        // The drive may now differ from the rows: show the error, then what is really there.
        wxMessageBox(RawBytesVisible(result.Error), _("Error"), wxICON_ERROR, parent);
        return FillGamesGrid(grid, process, folder);
    }
    if (!result.Warning.empty())
        wxMessageBox(RawBytesVisible(result.Warning), _("Warning"), wxICON_WARNING, parent);
    if (!process.CurrentList)
        return FillGamesGrid(grid, process, folder);
    ShowGamesList(grid, *process.CurrentList, folder);
    return process.CurrentList.get();
}

} // namespace

void zandrelDialog::OnBrowseFolderClick(wxCommandEvent& event)
{
    (void)event;
    ClearGamesGrid(*GamesGrid);
    // A cancelled choice leaves the folder the field names: the grid shows its games again.
    const bool chosen = FolderDialog->ShowModal() == wxID_OK;
    if (chosen)
        FolderPathText->SetValue(FolderDialog->GetPath());
    const wxString folder = FolderPathText->GetValue();
    if (folder.empty())
        return;
    ShowDriveNote(folder);
    wxString problem, warning;
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder, &problem, &warning);
    WatchDriveFolder(folder);
    // An empty grid alone would say the folder has no games.
    if (!problem.empty())
        wxMessageBox(problem, _("Error"), wxICON_ERROR, this);
    // Once, when the folder is chosen; the change that drops the bytes says so again.
    else if (chosen && !warning.empty())
        wxMessageBox(warning, _("Warning"), wxICON_WARNING, this);
}

void zandrelDialog::ShowDriveNote(const wxString& folder)
{
    const DriveFolder drive(folder);
    const wxString note = drive.IsOpen() ? LoaderDriveNote(DriveKindOf(drive.Fd())) : wxString();
    if (note.empty())
        DriveNoteBar->Dismiss();
    else
        DriveNoteBar->ShowMessage(note, wxICON_INFORMATION);
}

void zandrelDialog::OnGridCellRightClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (row < 0 || row >= GamesGrid->GetNumberRows())
        return;
    // The cursor's frame goes with the selection: the keys then act on the row clicked too.
    GamesGrid->SetGridCursor(row, event.GetCol() < 0 ? 0 : event.GetCol());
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
    const auto image = RowImageFile(*GamesGrid, *row);
    const std::optional<RecordPick> game = RowRecord(*GamesGrid, *row);
    if (!image && !game)
        return;
    // Deleting cannot be undone: asked first, No the default, from the menu as from the key.
    const wxString name = GamesGrid->GetCellValue(*row, 0);
    const wxString question =
        image ? DeleteImageFileQuestion(name, *image)
              : wxString::Format(_("Delete \"%s\" and its part files?"), VisibleText(name));
    if (wxMessageBox(question, _("Delete"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) !=
        wxYES)
        return;
    const wxString folder = FolderPathText->GetValue();
    const int col = std::max(GamesGrid->GetGridCursorCol(), 0);
    Outcome result;
    {
        DriveWaitCursor waitCursor(*Process);
        result = image ? DeleteImageFile(folder, image->Folder, image->FileName, Process->LockWait)
                       : Process->DeleteGame(*game, folder);
    }
    LoadedGames = ShowChanged(this, *GamesGrid, *Process, result, folder);
    // The cursor stays where the game was, on the row that took its place.
    if (GamesGrid->GetNumberRows() > 0) {
        const int next = std::min(*row, GamesGrid->GetNumberRows() - 1);
        GamesGrid->SetGridCursor(next, col);
        GamesGrid->SelectRow(next, false);
    }
}

void zandrelDialog::OnRenameSelected(wxCommandEvent& event)
{
    (void)event;
    const auto selected = SelectedRow(*GamesGrid);
    if (!selected)
        return;
    // The box holds no more than the record keeps, and says so before anything changes.
    wxTextEntryDialog box(this,
                          _("Type new game name :") + wxT("\n") +
                              wxString::Format(_("(at most %d bytes in UTF-8)"),
                                               static_cast<int>(MaxRenameBytes)),
                          _("Rename"), RenameStartText_);
    box.SetTextValidator(Utf8ByteValidator(MaxRenameBytes));
    if (box.ShowModal() != wxID_OK)
        return;
    wxString newName = box.GetValue();
    if (newName.empty())
        return;
    newName.Truncate(MaxRenameBytes);
    const wxString folder = FolderPathText->GetValue();
    const auto row = SelectedRow(*GamesGrid);
    if (!row)
        return;
    if (const auto image = RowImageFile(*GamesGrid, *row))
        return RenameImageFileRow(*image, newName, folder);
    const std::optional<RecordPick> game = RowRecord(*GamesGrid, *row);
    if (!game)
        return;
    const wxString media = GamesGrid->GetCellValue(*row, 1);
    Outcome result;
    {
        DriveWaitCursor waitCursor(*Process);
        result = Process->RenameGame(*game, newName, folder);
    }
    LoadedGames = ShowChanged(this, *GamesGrid, *Process, result, folder);
    // The name as stored and shown (cut at a character), so that the row still names its record
    // for the next command.
    if (result.Ok())
        SelectGameRow(*GamesGrid, *row, Utf8OrLatin1ToText(RenamedNameBytes(newName)), media);
}

void zandrelDialog::RenameImageFileRow(const ImageFileEntry& image, const wxString& newName,
                                       const wxString& folder)
{
    std::string renamedTo = image.FileName;
    Outcome result;
    {
        DriveWaitCursor waitCursor(*Process);
        result = RenameImageFile(folder, image.Folder, image.FileName, newName, Process->LockWait,
                                 &renamedTo);
    }
    LoadedGames = ShowChanged(this, *GamesGrid, *Process, result, folder);
    // The file moves in the name order of its folder: the cursor goes with it.
    SelectImageFileRow(*GamesGrid, image, renamedTo);
}
