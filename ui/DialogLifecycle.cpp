// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's start (single-instance guard, icon, title, grid, model) and its end.
#include <cstdlib>

#include <wx/msgdlg.h>

#include "AppIcon.h"
#include "Version.h"
#include "zandrelDialog.h"

namespace {

const char StatusText[] = "Alpha";

} // namespace

std::unique_ptr<wxSingleInstanceChecker> TryInstanceLock()
{
    auto lock = std::make_unique<wxSingleInstanceChecker>();
    // Never translated: the lock's file name in the home folder.
    lock->Create(_("kestal"), wxEmptyString);
    if (lock->IsAnotherRunning())
        return nullptr;
    return lock;
}

void RefuseSecondStart()
{
    wxMessageBox(_("Another program instance is already running, aborting."), _("Error"),
                 wxICON_ERROR, nullptr, -1, -1);
}

std::unique_ptr<wxSingleInstanceChecker> TakeInstanceLock()
{
    std::unique_ptr<wxSingleInstanceChecker> lock = TryInstanceLock();
    if (!lock)
        RefuseSecondStart();
    return lock;
}

void zandrelDialog::OnDialogInit(wxInitDialogEvent& event)
{
    (void)event;
    if (!InstanceChecker) {
        InstanceChecker = TakeInstanceLock();
        if (!InstanceChecker) {
            Close(false);
            return;
        }
    }

    SetIcons(LoadAppIcons());
    // Never translated: the spaces between the title's words.
    SetTitle(GetTitle() + _(" ") + wxString(ZandrelVersion, wxConvISO8859_1) + _(" ")
             + wxString(StatusText, wxConvISO8859_1));
    GamesGrid->DeleteRows(0, 1, true);
    GamesGrid->SetSelectionMode(wxGrid::wxGridSelectRows);
    Process = std::make_unique<zandrelProcess>();
    // The first control a person uses, not the read-only field before it.
    BrowseIsoButton->SetFocus();
    FrameWait_.SetOwner(this);
    Bind(wxEVT_TIMER, &zandrelDialog::FitOnceFramed, this, FrameWait_.GetId());
    FrameWait_.Start(FrameCheckMilliseconds);
    CallAfter(&zandrelDialog::StartDriveWatch);
}

void zandrelDialog::OnClose(wxCloseEvent& event)
{
    (void)event;
    EndModal(0);
    InstanceChecker.reset();  // releases the lock when this instance holds it
    std::exit(0);
}
