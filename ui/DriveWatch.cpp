// SPDX-License-Identifier: GPL-3.0-or-later
// The grid follows the drive: the drive folder (and its DVD and CD folders, where the images
// of the loader's other layout lie) is watched, and once the drive has been still for a moment
// the grid is filled again if the list or the folder's names changed. The selected game stays
// selected. A drive pulled out, or its folder removed, empties the grid and says so.
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/popupwin.h>
#include <wx/toplevel.h>
#include <wx/translation.h>

#include "DriveState.h"
#include "GamesGridFill.h"
#include "zandrelDialog.h"

namespace {

constexpr int SettleMilliseconds = 300;

// A read gives ACCESS: watched, each fill would start the next.
constexpr int WatchedChanges = wxFSW_EVENT_ALL & ~wxFSW_EVENT_ACCESS;

const char* const ImageFolders[] = {"DVD", "CD"};

void AddWatch(wxFileSystemWatcher& watcher, const wxString& folder)
{
    wxLogNull quiet;  // a folder gone meanwhile is no error to show
    watcher.Add(wxFileName::DirName(folder), WatchedChanges);
}

// A box or another dialog of this program is open: its command may use the grid's rows.
bool OtherWindowShown(const wxWindow* dialog)
{
    for (const wxWindow* window : wxTopLevelWindows)
        if (window != dialog && window->IsShown() && !window->IsKindOf(wxCLASSINFO(wxPopupWindow)))
            return true;
    return false;
}

} // namespace

void zandrelDialog::StartDriveWatch()
{
    // wxFileSystemWatcher needs the running event loop: it is made here, after the dialog's
    // start has handed over to the loop.
    DriveWatcher_ = std::make_unique<wxFileSystemWatcher>();
    DriveWatcher_->SetOwner(this);
    Bind(wxEVT_FSWATCHER, &zandrelDialog::OnDriveChanged, this);
    DriveSettle_.SetOwner(this);
    Bind(wxEVT_TIMER, &zandrelDialog::OnDriveSettled, this, DriveSettle_.GetId());
    WatchDriveFolder(FolderPathText->GetValue());
}

void zandrelDialog::WatchDriveFolder(const wxString& folder)
{
    DriveGone_ = false;
    WatchedFolder_.clear();  // the ends of the former watches are not changes
    if (DriveWatcher_) {
        wxLogNull quiet;
        DriveWatcher_->RemoveAll();
    }
    WatchedFolder_ = folder;
    if (!DriveWatcher_)
        return;
    if (folder.empty())
        return;
    AddWatch(*DriveWatcher_, folder);
    // A watch on a missing folder fails: it is added when the folder is made.
    for (const char* media : ImageFolders)
        if (wxFileName::DirExists(wxFileName(folder, media).GetFullPath()))
            AddWatch(*DriveWatcher_, wxFileName(folder, media).GetFullPath());
}

void zandrelDialog::OnDriveChanged(wxFileSystemWatcherEvent& event)
{
    if (WatchedFolder_.empty())
        return;
    const int change = event.GetChangeType();
    const wxFileName path = event.GetPath();
    const wxFileName folder = wxFileName::DirName(WatchedFolder_);
    if (change == wxFSW_EVENT_UNMOUNT ||
        (change == wxFSW_EVENT_DELETE && wxFileName::DirName(path.GetFullPath()) == folder))
        DriveGone_ = true;
    if (change == wxFSW_EVENT_CREATE && wxFileName::DirName(path.GetPath()) == folder)
        for (const char* media : ImageFolders)
            // A FAT drive, as the loader, takes "dvd" for DVD.
            if (path.GetFullName().CmpNoCase(media) == 0 &&
                wxFileName::DirExists(path.GetFullPath()))
                AddWatch(*DriveWatcher_, path.GetFullPath());
    DriveSettle_.StartOnce(SettleMilliseconds);
}

void zandrelDialog::OnDriveSettled(wxTimerEvent& event)
{
    (void)event;
    const wxString folder = FolderPathText->GetValue();
    if (folder.empty() || folder != WatchedFolder_ || !Process)
        return;
    if (OtherWindowShown(this)) {
        DriveSettle_.StartOnce(SettleMilliseconds);  // once that window is closed
        return;
    }
    const DriveState now = DriveStateOf(folder);
    const DriveState* shown = GridDriveState(*GamesGrid);
    if (DriveGone_ || !now.FolderThere) {
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
        DriveNoteBar->ShowMessage(
            _("The drive folder is gone: the drive was removed, or the folder deleted or moved. "
              "Choose the folder again once it is back."),
            wxICON_WARNING);
        return;
    }
    if (shown && *shown == now)
        return;
    const wxArrayInt selected = GamesGrid->GetSelectedRows();
    const int kept = selected.IsEmpty() ? -1 : selected.Last();
    const bool valid = kept >= 0 && kept < GamesGrid->GetNumberRows();
    const wxString name = valid ? GamesGrid->GetCellValue(kept, 0) : wxString();
    const wxString media = valid ? GamesGrid->GetCellValue(kept, 1) : wxString();
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
    if (valid)
        SelectGameRow(*GamesGrid, kept, name, media);
}
