// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: a modal dialog holding the whole user interface.
#pragma once

#include <wx/dialog.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fswatcher.h>
#include <wx/grid.h>
#include <wx/infobar.h>
#include <wx/menu.h>
#include <wx/snglinst.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <memory>

#include "GameList.h"
#include "zandrelProcess.h"

struct ImageFileEntry;

// The lock that makes this start the only one: taken, or null once the box that refuses the
// start has been shown (and answered). Taken before the dialog is made, so that a refused start
// shows nothing but that box.
std::unique_ptr<wxSingleInstanceChecker> TakeInstanceLock();
// The same lock without the box (null when another copy holds it), and the box alone.
std::unique_ptr<wxSingleInstanceChecker> TryInstanceLock();
void RefuseSecondStart();

class zandrelDialog : public wxDialog {
public:
    zandrelDialog(wxWindow* parent, wxWindowID id = -1);
    ~zandrelDialog() override;

    // Members and handlers are public so that tests can drive the handlers directly.
    std::unique_ptr<zandrelProcess> Process;  // created by OnDialogInit, lives until exit
    GameList* LoadedGames = nullptr;          // owned by Process; good until the next load
    // Given by the start, else taken by OnDialogInit; released by OnClose.
    std::unique_ptr<wxSingleInstanceChecker> InstanceChecker;
    wxTextCtrl* FolderPathText = nullptr;
    wxStaticText* FolderLabel = nullptr;
    wxButton* BrowseIsoButton = nullptr;
    wxTextCtrl* GameNameText = nullptr;
    wxButton* ProcessButton = nullptr;
    wxTextCtrl* IsoPathText = nullptr;
    wxStaticText* IsoPathLabel = nullptr;
    wxStaticText* MediaTypeLabel = nullptr;
    wxButton* BrowseFolderButton = nullptr;
    wxMenuItem* DeleteMenuItem = nullptr;
    wxFileDialog* IsoFileDialog = nullptr;
    wxDirDialog* FolderDialog = nullptr;
    wxMenu GridPopupMenu;
    wxMenuItem* RenameMenuItem = nullptr;
    wxChoice* MediaTypeChoice = nullptr;
    wxStaticText* LayoutLabel = nullptr;  // beside the media type: parts or an image file
    wxChoice* LayoutChoice = nullptr;
    wxStaticText* GameNameLabel = nullptr;
    wxGrid* GamesGrid = nullptr;
    // Says, without stopping anyone, when the chosen folder is on a drive the loader cannot read.
    wxInfoBar* DriveNoteBar = nullptr;

    // Commands beyond the list's own: popup items after a separator, a drop target on the
    // dialog and on each text field, keys and a tooltip on the grid.
    wxMenuItem* ExportMenuItem = nullptr;
    wxMenuItem* CheckDriveMenuItem = nullptr;
    wxMenuItem* MoveMenuItem = nullptr;

    static const long ID_STATICTEXT1;
    static const long ID_TEXTCTRL1;
    static const long ID_BUTTON1;
    static const long ID_STATICTEXT2;
    static const long ID_TEXTCTRL3;
    static const long ID_BUTTON2;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE2;
    static const long ID_STATICTEXT4;
    static const long ID_TEXTCTRL2;
    static const long ID_GRID1;
    static const long ID_BUTTON3;
    static const long ID_MENU_DELETE;
    static const long ID_MENU_RENAME;
    static const long ID_MENU_EXPORT;
    static const long ID_MENU_CHECK;
    static const long ID_MENU_MOVE;

    // Where a drop landed: a folder dropped on the folder field is the drive folder.
    enum class DropSite { Dialog, IsoField, FolderField, NameField };

    void OnBrowseIsoClick(wxCommandEvent& event);
    void OnBrowseFolderClick(wxCommandEvent& event);
    void ShowDriveNote(const wxString& folder);
    void OnGridCellRightClick(wxGridEvent& event);
    void OnProcessClick(wxCommandEvent& event);
    void ShowFragmentedWarning(const wxString& folder, const wxString& gameName);
    void OnDeleteSelected(wxCommandEvent& event);
    void OnRenameSelected(wxCommandEvent& event);
    void RenameImageFileRow(const ImageFileEntry& image, const wxString& newName,
                            const wxString& folder);
    void OnDialogInit(wxInitDialogEvent& event);
    void OnClose(wxCloseEvent& event);

    void OnExportSelected(wxCommandEvent& event);
    void OnCheckDriveSelected(wxCommandEvent& event);
    void OnMoveSelected(wxCommandEvent& event);
    // The move entry's text for the game of `row` (MoveCommand.cpp).
    wxString MoveMenuLabel(int row) const;
    void OnGridContextMenu(wxContextMenuEvent& event);
    void ShowMenuForCursorRow();
    bool LeaveGridByTab(bool backward);
    void FocusFirstEmptyField();
    void OnGridKeyDown(wxKeyEvent& event);
    void OnGridMotion(wxMouseEvent& event);
    void OnNameKeyDown(wxKeyEvent& event);
    void OnFilesDropped(DropSite site, const wxArrayString& files);

    // The drive folder watched while the dialog runs: a change by another program (zandrel-cli,
    // another zandrel, a file manager) shows in the grid once the drive has been still 300 ms.
    void StartDriveWatch();
    void WatchDriveFolder(const wxString& folder);
    void OnDriveChanged(wxFileSystemWatcherEvent& event);
    void OnDriveSettled(wxTimerEvent& event);

private:
    // The size the layout asks for, where the display's work area allows it, as the dialog's
    // first and smallest size.
    void FitToDisplay();
    // Fits the dialog again once the window manager has told the size of its frame.
    void FitOnceFramed(wxTimerEvent& event);
    // The Name column takes the width the other columns leave.
    void FitNameColumn();
    // Appends the added popup items, sets the drop targets and binds the added handlers.
    void SetUpAddedCommands();
    // The popup items' states for a click on `row`, or on no row.
    void EnableGridMenu(int row);
    // The name field takes the name the image's file name gives, unless the user typed one
    // since the last image was chosen.
    void FillEmptyName(const wxString& imagePath);
    void ShowAddedGame(const wxString& gameName);
    void ChooseMediaFor(bool cdImage);
    void ChooseDriveFolder(const wxString& folder);
    void AddQueued(const wxArrayString& images);
    // After a check: the grid and the drive's note show the folder as it is now.
    void RefreshAfterCheck(const wxString& folder);

    wxString RenameStartText_;  // what the rename box opens with: empty but for F2
    int ToolTipRow_ = -1;       // the row the grid's tooltip describes
    bool MediaChosenForImage_ = false;  // the media choice is the image's, not the user's
    bool NameTyped_ = false;  // the user typed in the name field since the last image
    wxTimer DriveSettle_;     // restarted by each change of the drive
    wxTimer FrameWait_;       // until the frame's size is known, a while after the start
    int FrameChecks_ = 0;
    static constexpr int FrameCheckMilliseconds = 50;
    static constexpr int FrameChecksAtMost = 100;  // five seconds
    wxString WatchedFolder_;  // empty: changes are not followed
    std::unique_ptr<wxFileSystemWatcher> DriveWatcher_;  // made once the modal loop runs
    bool DriveGone_ = false;  // unmounted, or the folder itself removed
    wxDECLARE_EVENT_TABLE();
};
