// SPDX-License-Identifier: GPL-3.0-or-later
// "Check drive ...": the checks of `zandrel-cli check` on the folder shown, their report in a
// box, or in a small window of its own when it is too long for one, and the clean of
// `check --clean` behind the report's button.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "BackgroundWork.h"
#include "DriveCheckReport.h"
#include "GamesGridFill.h"
#include "LeftoverFiles.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "zandrelDialog.h"

namespace {

// The Drive section's dozen lines and as many more.
constexpr size_t LinesInABox = 24;
constexpr auto QuickCheck = std::chrono::milliseconds(500);

// A text of the check, in a box or in a window of its own when it is long, with a button that
// removes what it lists when `offerClean`. True when the user asked for that.
bool ShowCheckText(wxWindow* parent, const wxString& report, long icon, bool offerClean)
{
    const wxString removeLabel = _("Remove leftovers ...");
    if (wxStringTokenize(report, wxT("\n")).size() <= LinesInABox) {
        if (!offerClean) {
            wxMessageBox(report, _("Check drive"), icon, parent);
            return false;
        }
        wxMessageDialog box(parent, report, _("Check drive"), wxYES_NO | wxNO_DEFAULT | icon);
        box.SetYesNoLabels(removeLabel, _("Close"));
        return box.ShowModal() == wxID_YES;
    }
    wxDialog window(parent, wxID_ANY, _("Check drive"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Wrapped to the window: a finding names long part file names.
    auto* text = new wxTextCtrl(&window, wxID_ANY, report, wxDefaultPosition, wxSize(640, 320),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    sizer->Add(text, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (offerClean) {
        auto* remove = new wxButton(&window, wxID_YES, removeLabel);
        remove->Bind(wxEVT_BUTTON, [&window](wxCommandEvent&) { window.EndModal(wxID_YES); });
        buttons->Add(remove, 0, wxRIGHT, 5);
    }
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&window, wxID_OK), 0);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    window.SetSizerAndFit(sizer);
    return window.ShowModal() == wxID_YES;
}

// The question before the removal: how many files, how much space, and what stays.
bool AskToClean(wxWindow* parent, const DriveCheck& check)
{
    const size_t count = check.Removable.size();
    const wxString question = wxString::Format(
        _("Remove the %u leftover files the report lists (%s)? Files a running zandrel is "
          "writing stay, and so do the games' parts and kept \".old\" parts."),
        static_cast<unsigned>(count), ByteSizeText(check.RemovableBytes));
    return wxMessageBox(question, _("Check drive"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                        parent) == wxYES;
}

} // namespace

void zandrelDialog::OnCheckDriveSelected(wxCommandEvent& event)
{
    (void)event;
    const wxString folder = FolderPathText->GetValue();
    if (folder.empty())
        return;
    // A list of its own: LoadedGames stays the grid's until the check is over.
    zandrelProcess reader;
    ListFileRead read;
    const GameList* list = reader.LoadGameList(folder, &read);
    const wxString problem = list->Valid ? wxString() : ListFileProblem(read, ListFilePath(folder));
    if (!problem.empty()) {
        wxMessageBox(problem, _("Error"), wxICON_ERROR, this);
        return;
    }
    // The grid shows games: a folder without their list has lost it (an unmounted drive).
    const bool listExpected = LoadedGames && !LoadedGames->Entries.empty();
    DriveCheck check;
    StopToken unused;
    RunInBackground(this, {_("Check drive"), _("Checking every game's parts ..."), false, QuickCheck},
                    unused, [&] { check = CheckDrive(folder, list->Entries, listExpected); });
    // The rows show what is there now, not what was there when the folder was chosen.
    RefreshAfterCheck(folder);
    const long icon = check.Gone ? wxICON_WARNING : wxICON_INFORMATION;
    if (!ShowCheckText(this, check.Text, icon, check.Cleanable()) || !AskToClean(this, check))
        return;
    wxString done;
    RunInBackground(this, {_("Check drive"), _("Removing leftovers ..."), false, QuickCheck},
                    unused, [&] { done = CleanDrive(folder, check); });
    RefreshAfterCheck(folder);
    ShowCheckText(this, done, wxICON_INFORMATION, false);
}

void zandrelDialog::RefreshAfterCheck(const wxString& folder)
{
    ShowDriveNote(folder);
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
}
