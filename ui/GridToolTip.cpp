// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's tooltip on a row: the facts the columns leave out, boot id, parts (or the image
// file) and exact size.
#include <wx/translation.h>

#include "GameRecord.h"
#include "GamesGridFill.h"
#include "GroupedDigits.h"
#include "PartFiles.h"
#include "RecordMatch.h"
#include "Text.h"
#include "zandrelDialog.h"

namespace {

wxString RowFacts(const GameEntry& entry, const wxString& folder)
{
    const auto size = GameSizeTotal(folder, entry);
    const wxString bytes = size ? GroupedDigits(*size) : wxString(_("unknown"));
    return wxString::Format(_("Boot id: %s\nParts: %u\nSize: %s bytes"), BootIdText(entry),
                            static_cast<unsigned>(entry.Parts), bytes);
}

wxString ImageFileFacts(const DriveGames& games, std::size_t index)
{
    const DriveGame& game = games.Games()[index];
    const wxString bootId = games.BootId(index);
    return wxString::Format(_("File: %s\nBoot id: %s\nSize: %s bytes"), GameFileText(game),
                            bootId.empty() ? wxString(_("unknown")) : bootId,
                            GroupedDigits(game.Size.value_or(0)));
}

} // namespace

void zandrelDialog::OnGridMotion(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = GamesGrid->CalcUnscrolledPosition(event.GetPosition());
    int row = GamesGrid->YToRow(point.y);
    if (row >= GamesGrid->GetNumberRows())
        row = wxNOT_FOUND;
    // A refill of the grid takes its tooltip away: the same row may now be another game.
    wxWindow* cells = GamesGrid->GetGridWindow();
    if (row == ToolTipRow_ && (row == wxNOT_FOUND || cells->GetToolTip()))
        return;
    ToolTipRow_ = row;
    const DriveGames* games = GridDriveGames(*GamesGrid);
    if (row != wxNOT_FOUND && GridImageFileGame(*GamesGrid, row)) {
        cells->SetToolTip(RawBytesVisible(ImageFileFacts(*games, static_cast<std::size_t>(row))));
        return;
    }
    // The row's own record (the rows are the loaded list's, in order), not the first of its name.
    if (row == wxNOT_FOUND || !LoadedGames ||
        static_cast<std::size_t>(row) >= LoadedGames->Entries.size()) {
        cells->UnsetToolTip();
        return;
    }
    cells->SetToolTip(
        RowFacts(LoadedGames->Entries[static_cast<std::size_t>(row)], FolderPathText->GetValue()));
}
