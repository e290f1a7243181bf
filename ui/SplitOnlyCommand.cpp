// SPDX-License-Identifier: GPL-3.0-or-later
#include "SplitOnlyCommand.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "GamesGridFill.h"
#include "Quoted.h"
#include "Text.h"

// A null from GridImageFileGame lets the caller's command go ahead with no box; otherwise the
// modal error box is answered first, and true then tells the caller to stop.
bool RefusedForImageFile(wxWindow* parent, const wxGrid& grid, int row)
{
    const DriveGame* game = GridImageFileGame(grid, row);
    if (!game)
        return false;
    wxMessageBox(RawBytesVisible(wxString::Format(
                     _("This command is for split games only; %s is an image file."),
                     Quoted(GameFileText(*game)))),
                 _("Error"), wxICON_ERROR, parent);
    return true;
}
