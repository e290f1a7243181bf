// "Check drive ...": the checks of `zandrel-cli check` on the folder shown, their report in a
// box, or in a small window of its own when it is too long for one.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "BackgroundWork.h"
#include "DriveCheckReport.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "zandrelDialog.h"

namespace {

constexpr size_t LinesInABox = 12;
constexpr auto QuickCheck = std::chrono::milliseconds(500);

void ShowLongReport(wxWindow* parent, const wxString& report)
{
    wxDialog window(parent, wxID_ANY, _("Check drive"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(&window, wxID_ANY, report, wxDefaultPosition, wxSize(640, 320),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    sizer->Add(text, 1, wxALL | wxEXPAND, 5);
    sizer->Add(window.CreateButtonSizer(wxOK), 0, wxALL | wxEXPAND, 5);
    window.SetSizerAndFit(sizer);
    window.ShowModal();
}

} // namespace

void zandrelDialog::OnCheckDriveSelected(wxCommandEvent& event)
{
    (void)event;
    const wxString folder = FolderPathText->GetValue();
    if (folder.empty())
        return;
    // A list of its own: LoadedGames stays the grid's.
    zandrelProcess reader;
    ListFileRead read;
    const GameList* list = reader.LoadGameList(folder, &read);
    const wxString problem = list->Valid ? wxString() : ListFileProblem(read, ListFilePath(folder));
    if (!problem.empty()) {
        wxMessageBox(problem, _("Error"), wxICON_ERROR, this);
        return;
    }
    wxString report;
    StopToken unused;
    RunInBackground(this, {_("Check drive"), _("Checking every game's parts ..."), false, QuickCheck},
                    unused, [&] { report = DriveCheckReport(folder, list->Entries); });
    if (wxStringTokenize(report, wxT("\n")).size() > LinesInABox)
        ShowLongReport(this, report);
    else
        wxMessageBox(report, _("Check drive"), wxICON_INFORMATION, this);
}
