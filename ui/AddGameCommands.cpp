// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a game: choosing the ISO image and running the conversion.
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "GameEntry.h"
#include "GamesGridFill.h"
#include "PartLayout.h"
#include "ImageFormat.h"
#include "LayoutChoice.h"
#include "MediaChoice.h"
#include "zandrelDialog.h"

void zandrelDialog::OnBrowseIsoClick(wxCommandEvent& event)
{
    (void)event;
    if (IsoFileDialog->ShowModal() != wxID_OK)
        return;
    IsoPathText->SetValue(IsoFileDialog->GetPath());
    ChooseMediaFor(IsCdImage(ImageFormatAt(IsoFileDialog->GetPath())));
    FillEmptyName(IsoFileDialog->GetPath());
}

// A BIN/CUE is a CD dump, so it chooses CD; the user may still choose otherwise before
// processing. A CD chosen for the last image, not by the user, is undone by a plain one.
void zandrelDialog::ChooseMediaFor(bool cdImage)
{
    if (cdImage)
        ChooseMedia(*MediaTypeChoice, GameMedia::Cd);
    else if (MediaChosenForImage_)
        ChooseMedia(*MediaTypeChoice, GameMedia::Dvd);
    MediaChosenForImage_ = cdImage;
}

void zandrelDialog::OnProcessClick(wxCommandEvent& event)
{
    (void)event;
    if (FolderPathText->GetValue() == wxEmptyString || GameNameText->GetValue() == wxEmptyString ||
        IsoPathText->GetValue() == wxEmptyString) {
        wxMessageBox(_("All fields must be filled."), _("Error"), wxICON_ERROR, this);
        FocusFirstEmptyField();
        return;
    }
    const wxString mediaType = MediaName(ChosenMedia(*MediaTypeChoice));
    const wxString gameName = GameNameText->GetValue();
    const wxString folder = FolderPathText->GetValue();
    const wxString isoPath = IsoPathText->GetValue();
    const GameLayout layout = ChosenLayout(*LayoutChoice);
    if (!Process->ConvertIso(this, isoPath, folder, gameName, mediaType, layout))
        return;
    // The game is in the folder's list now; a grid showing that folder shows it too.
    if (LoadedGames) {
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
        ShowAddedGame(gameName);
    }
    wxMessageBox(layout == GameLayout::IsoFile ? _("Game added as an image file.")
                                               : _("Game added to the current list."),
                 _("success"), wxICON_INFORMATION);
    // An image file has no parts to be in pieces.
    if (layout == GameLayout::Split)
        ShowFragmentedWarning(folder, gameName);
}

// On a FAT drive that reports where the clusters lie, a game in more pieces than parts.
void zandrelDialog::ShowFragmentedWarning(const wxString& folder, const wxString& gameName)
{
    const DriveFolder drive(folder);
    const DriveKind kind = DriveKindOf(drive.Fd());
    if (!drive.IsOpen() || !kind.IsFat() || kind.Fuse)
        return;
    // A list of its own: the one Process holds backs the grid's rows.
    zandrelProcess reader;
    const GameList* list = reader.LoadGameList(folder);
    if (!list)
        return;
    const std::string name(gameName.utf8_str().data());
    for (const GameEntry& entry : list->Entries)
        if (NameBytes(entry) == name) {
            const wxString warning = FragmentedGameWarning(drive, entry);
            if (!warning.empty())
                wxMessageBox(warning, _("Warning"), wxICON_WARNING, this);
            return;
        }
}

void zandrelDialog::FocusFirstEmptyField()
{
    // A path field is read-only: its Browse button is what fills it.
    if (IsoPathText->GetValue().empty())
        BrowseIsoButton->SetFocus();
    else if (FolderPathText->GetValue().empty())
        BrowseFolderButton->SetFocus();
    else
        GameNameText->SetFocus();
}

// The game just added is the list's last record of its name: its row is selected and in view.
void zandrelDialog::ShowAddedGame(const wxString& gameName)
{
    const std::string name(gameName.utf8_str().data());
    for (int row = GamesGrid->GetNumberRows() - 1; row >= 0; --row) {
        const auto index = static_cast<std::size_t>(row);
        if (LoadedGames && index < LoadedGames->Entries.size() &&
            NameBytes(LoadedGames->Entries[index]) == name) {
            GamesGrid->SetGridCursor(row, 0);
            GamesGrid->SelectRow(row, false);
            GamesGrid->MakeCellVisible(row, 0);
            return;
        }
    }
}

// Return in the name field, the last one filled, adds the game as the button below does.
void zandrelDialog::OnNameKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, ID_BUTTON3);
    click.SetEventObject(ProcessButton);
    ProcessButton->GetEventHandler()->ProcessEvent(click);
}
