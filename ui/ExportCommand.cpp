// SPDX-License-Identifier: GPL-3.0-or-later
// "Export ...": the selected game's parts joined back into one image file, as
// `zandrel-cli export` joins them, under a progress dialog whose abort button stops the copy.
#include <optional>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "BackgroundWork.h"
#include "ExportToTarget.h"
#include "DriveGames.h"
#include "GamesGridFill.h"
#include "Quoted.h"
#include "RecordMatch.h"
#include "ImageFileRow.h"
#include "IsoFileExport.h"
#include "zandrelDialog.h"

namespace {

// Where the save dialog opens: beside the image picked last, else in the home folder.
wxString ExportFolder(const wxFileDialog& isoDialog)
{
    const wxString picked = isoDialog.GetPath();
    if (!picked.empty())
        return wxFileName(picked).GetPath();
    return wxGetHomeDir();
}

} // namespace

void zandrelDialog::OnExportSelected(wxCommandEvent& event)
{
    (void)event;
    const wxArrayInt rows = GamesGrid->GetSelectedRows();
    if (rows.IsEmpty() || rows.Last() < 0 || rows.Last() >= GamesGrid->GetNumberRows())
        return;
    // The row's own game: of two games of one name, in one layout or both, each row exports
    // its own.
    const auto image = RowImageFile(*GamesGrid, rows.Last());
    const DriveGames* games = GridDriveGames(*GamesGrid);
    const auto index = static_cast<std::size_t>(rows.Last());
    if (!games || index >= games->Games().size())
        return;
    const DriveGame& game = games->Games()[index];
    const GameEntry entry = game.Record;
    const std::size_t recordIndex = game.RecordIndex;
    const wxString name = GamesGrid->GetCellValue(rows.Last(), 0);

    // A name may hold a '/', which no file name can.
    // Never translated: a file name extension.
    wxString fileName = name + _(".iso");
    fileName.Replace(wxT("/"), wxT("_"));
    wxFileDialog save(this, _("Export game"), ExportFolder(*IsoFileDialog), fileName,
                      _("PS2 ISO file (*.iso)|*.iso"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (save.ShowModal() != wxID_OK)
        return;
    const wxString target = save.GetPath();

    // The row's record, found again in the list as it is when the export begins; the abort
    // button also ends the wait for another zandrel's change of the drive.
    const RecordPick pick = RecordPick::Row(recordIndex, entry);
    const wxString folder = FolderPathText->GetValue();
    StopToken stop;
    const FolderLockWait wait{&stop, nullptr};
    ByteCount copied;
    Outcome result;
    RunInBackground(this, {_("Exporting game"), wxString::Format(_("Writing %s"), Quoted(target)),
                           true, std::chrono::milliseconds(0), &copied},
                    stop,
                    [&] {
                        // The save dialog asked before a file there is replaced.
                        result = image ? ExportIsoFile(folder, image->Folder, image->FileName,
                                                       target, ExportTargetRule::Replace, wait,
                                                       stop, &copied)
                                       : ExportToTarget(folder, pick, target, wait, stop, &copied);
                    });
    if (result.Result == Outcome::Kind::Stopped)
        return;  // the user's own wish; nothing new is left
    if (result.Result == Outcome::Kind::NotFound) {
        wxMessageBox(wxString::Format(_("%s is no longer on the drive's list; nothing was "
                                        "exported."),
                                      Quoted(name)),
                     _("Error"), wxICON_ERROR, this);
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
        return;
    }
    if (!result.Ok()) {
        wxMessageBox(result.Error, _("Error"), wxICON_ERROR, this);
        return;
    }
    wxMessageBox(wxString::Format(_("%s was written to %s."), Quoted(name), Quoted(target)),
                 _("success"), wxICON_INFORMATION, this);
}
