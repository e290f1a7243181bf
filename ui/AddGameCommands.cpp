// Adding a game: choosing the ISO image and running the conversion.
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "GamesGridFill.h"
#include "zandrelDialog.h"

void zandrelDialog::OnBrowseIsoClick(wxCommandEvent& event)
{
    (void)event;
    if (IsoFileDialog->ShowModal() != wxID_OK)
        return;
    IsoPathText->SetValue(IsoFileDialog->GetPath());
    FillEmptyName(IsoFileDialog->GetPath());
}

void zandrelDialog::OnProcessClick(wxCommandEvent& event)
{
    (void)event;
    if (FolderPathText->GetValue() == wxEmptyString || GameNameText->GetValue() == wxEmptyString ||
        IsoPathText->GetValue() == wxEmptyString) {
        wxMessageBox(_("All fields must be filled."), _("Error"), wxICON_ERROR, this);
        return;
    }
    const wxString mediaType = MediaTypeChoice->GetStringSelection();
    const wxString gameName = GameNameText->GetValue();
    const wxString folder = FolderPathText->GetValue();
    const wxString isoPath = IsoPathText->GetValue();
    if (!Process->ConvertIso(this, isoPath, folder, gameName, mediaType))
        return;
    // The game is in the folder's list now; a grid showing that folder shows it too.
    if (LoadedGames)
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
    wxMessageBox(_("Game added to the current list."), _("success"), wxICON_INFORMATION);
}
