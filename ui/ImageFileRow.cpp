// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileRow.h"

#include <wx/translation.h>

#include "DriveGames.h"
#include "GamesGridFill.h"
#include "Quoted.h"
#include "Text.h"

std::shared_ptr<const ImageFileEntry> RowImageFile(const wxGrid& grid, int row)
{
    const DriveGame* game = GridImageFileGame(grid, row);
    // Null here is how the delete and rename commands know to look for the row's split record
    // instead.
    return game ? game->Image : nullptr;
}

wxString DeleteImageFileQuestion(const wxString& shownName, const ImageFileEntry& image)
{
    return wxString::Format(_("Delete \"%s\" and its image file %s?"), VisibleText(shownName),
                            RawBytesVisible(Quoted(TextFromNative(image.Folder + "/" +
                                                                  image.FileName))));
}

void SelectImageFileRow(wxGrid& grid, const ImageFileEntry& image, const std::string& fileName)
{
    const DriveGames* games = GridDriveGames(grid);
    if (!games)
        return;
    // Row i shows game i, so the index found serves as the row.
    for (std::size_t index = 0; index < games->Games().size(); ++index) {
        const auto& shown = games->Games()[index].Image;
        // The folder must match too, as DVD/ and CD/ may each hold a file of this name. The name
        // is the caller's, not image.FileName, which is the old one after a rename.
        if (shown && shown->Folder == image.Folder && shown->FileName == fileName) {
            const int row = static_cast<int>(index);
            // Keeps the cursor's column; a grid without a cursor gives -1, which becomes column 0.
            grid.SetGridCursor(row, std::max(grid.GetGridCursorCol(), 0));
            grid.SelectRow(row, false);
            grid.MakeCellVisible(row, 0);
            return;
        }
    }
}
