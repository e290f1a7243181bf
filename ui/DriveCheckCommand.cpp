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

enum class CheckChoice { Close, Clean, Fix };

// The report's buttons: what its findings offer, then Close.
struct CheckOffer {
    bool Clean = false;
    bool Fix = false;
};

wxString RemoveLabel()
{
    return _("Remove leftovers ...");
}

wxString FixLabel()
{
    return _("Fix fragmented files");
}

// A short report in a message box: its Yes and No buttons carry what is offered, the last of
// them Close.
CheckChoice AskInABox(wxWindow* parent, const wxString& report, long icon, CheckOffer offer)
{
    if (!offer.Clean && !offer.Fix) {
        wxMessageBox(report, _("Check drive"), icon, parent);
        return CheckChoice::Close;
    }
    const bool both = offer.Clean && offer.Fix;
    wxMessageDialog box(parent, report, _("Check drive"),
                        wxYES_NO | (both ? wxCANCEL : 0) | wxNO_DEFAULT | icon);
    if (both)
        box.SetYesNoCancelLabels(RemoveLabel(), FixLabel(), _("Close"));
    else
        box.SetYesNoLabels(offer.Clean ? RemoveLabel() : FixLabel(), _("Close"));
    const int answer = box.ShowModal();
    if (answer == wxID_YES)
        return offer.Clean ? CheckChoice::Clean : CheckChoice::Fix;
    return both && answer == wxID_NO ? CheckChoice::Fix : CheckChoice::Close;
}

// A text of the check, in a box or in a window of its own when it is long, with the buttons
// `offer` holds.
CheckChoice ShowCheckText(wxWindow* parent, const wxString& report, long icon, CheckOffer offer)
{
    if (wxStringTokenize(report, wxT("\n")).size() <= LinesInABox)
        return AskInABox(parent, report, icon, offer);
    wxDialog window(parent, wxID_ANY, _("Check drive"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Wrapped to the window: a finding names long part file names.
    auto* text = new wxTextCtrl(&window, wxID_ANY, report, wxDefaultPosition, wxSize(640, 320),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    sizer->Add(text, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto addChoice = [&](bool offered, int id, const wxString& label) {
        if (!offered)
            return;
        auto* button = new wxButton(&window, id, label);
        button->Bind(wxEVT_BUTTON, [&window, id](wxCommandEvent&) { window.EndModal(id); });
        buttons->Add(button, 0, wxRIGHT, 5);
    };
    addChoice(offer.Clean, wxID_YES, RemoveLabel());
    addChoice(offer.Fix, wxID_NO, FixLabel());
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&window, wxID_OK), 0);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    window.SetSizerAndFit(sizer);
    const int answer = window.ShowModal();
    return answer == wxID_YES ? CheckChoice::Clean : answer == wxID_NO ? CheckChoice::Fix : CheckChoice::Close;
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
    StopToken unused;
    const auto checked = [&] {
        DriveCheck check;
        RunInBackground(this, {_("Check drive"), _("Checking every game's parts ..."), false, QuickCheck},
                        unused, [&] { check = CheckDrive(folder, list->Entries, listExpected); });
        // The rows show what is there now, not what was there when the folder was chosen.
        RefreshAfterCheck(folder);
        return check;
    };
    DriveCheck check = checked();
    wxString fixed;  // what a fix just did, said before the report of the drive after it
    for (;;) {
        const long icon = check.Gone ? wxICON_WARNING : wxICON_INFORMATION;
        const wxString report = fixed.empty() ? check.Text : fixed + wxT("\n\n") + check.Text;
        const CheckChoice choice = ShowCheckText(this, report, icon, {check.Cleanable(), check.Fixable});
        if (choice == CheckChoice::Close)
            return;
        if (choice == CheckChoice::Fix) {
            RunInBackground(this, {_("Check drive"), _("Rewriting the fragmented files ..."), false, QuickCheck},
                            unused, [&] { fixed = FixDrive(folder); });
            check = checked();
            continue;
        }
        if (!AskToClean(this, check))
            return;
        wxString done;
        RunInBackground(this, {_("Check drive"), _("Removing leftovers ..."), false, QuickCheck},
                        unused, [&] { done = CleanDrive(folder, check); });
        RefreshAfterCheck(folder);
        ShowCheckText(this, done, wxICON_INFORMATION, {});
        return;
    }
}

void zandrelDialog::RefreshAfterCheck(const wxString& folder)
{
    ShowDriveNote(folder);
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
}
