// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddedCommandsSupport.h"

#include <wx/dnd.h>

#include <chrono>

#include "IsoImage.h"
#include "RunConversion.h"
#include "StopQuestion.h"

namespace {

// Lets a conversion run without a dialog: status and progress are dropped, while a reported
// failure fails the test with its text.
class SilentReport : public ConversionReport {
public:
    void Status(const wxString&) override {}
    void Failure(const wxString& text) override { ADD_FAILURE() << text.utf8_str(); }
    void Progress(const ConversionProgress&) override {}
};

} // namespace

// The callback is stored before the filter is added, so the first event already finds it.
ProgressSeen::ProgressSeen(std::function<void(wxProgressDialog&)> onEvent)
    : OnEvent(std::move(onEvent))
{
    wxEvtHandler::AddFilter(this);
}

ProgressSeen::~ProgressSeen()
{
    wxEvtHandler::RemoveFilter(this);
}

// Shown and Title are updated before OnEvent runs, so a callback can rely on them. It is called
// for each event of the dialog and must guard itself against acting twice.
int ProgressSeen::FilterEvent(wxEvent& event)
{
    auto* progress = dynamic_cast<wxProgressDialog*>(event.GetEventObject());
    if (!progress)
        return Event_Skip;
    Shown = Shown || progress->IsShown();
    Title = progress->GetTitle();
    if (OnEvent)
        OnEvent(*progress);
    return Event_Skip;
}

AskEveryStop::AskEveryStop()
{
    StopQuestion::SetAskAfter(std::chrono::milliseconds(0));
}

AskEveryStop::~AskEveryStop()
{
    // Puts back the standard delay, not the one found at the start: of two nested objects, the end
    // of the inner one also ends the effect of the outer.
    StopQuestion::SetAskAfter(StopQuestion::AskAfter);
}

void PressAbort(wxProgressDialog& progress)
{
    wxWindow* button = progress.FindWindow(wxID_CANCEL);
    ASSERT_TRUE(button);
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(button);
    // Queued, because callers press from inside an event filter; the button handles it in a later
    // turn of the event loop.
    button->GetEventHandler()->AddPendingEvent(press);
}

int PickFile::OnInvoked(wxFileDialog* dlg) const
{
    dlg->SetPath(path_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up after ten seconds and still answers OK, so a path that was not taken shows only in
    // the caller's own checks.
    while (dlg->GetPath() != path_ && std::chrono::steady_clock::now() < until)
        PumpEvents();
    return wxID_OK;
}

std::string AddedCommandsTest::MakeImage(const std::string& file, const std::string& bootId,
                                         std::int64_t bytes)
{
    const std::string path = images.File(file);
    // DATA.BIN holds the boot id too, so images with different ids also differ in their data.
    EXPECT_TRUE(MakeIsoImage(path, {{"SYSTEM.CNF", SystemCnfText(bootId)}, {"DATA.BIN", bootId}},
                             IsoTool::Genisoimage, bytes));
    return path;
}

void AddedCommandsTest::AddGame(const std::string& image, const std::string& name)
{
    // A failure is reported twice over: with its text through the report, and by the false result.
    SilentReport report;
    ASSERT_TRUE(RunConversion({wxString::FromUTF8(image), wxString::FromUTF8(drive.Path()),
                               wxString::FromUTF8(name), GameMedia::Dvd},
                              report));
}

void AddedCommandsTest::ChooseFolder(const std::string& path)
{
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                  wxExpectModal<wxDirDialog>(wxString::FromUTF8(path)));
}

void AddedCommandsTest::Command(long id, int row)
{
    // The default of -1 leaves the selection as it is. Otherwise `row` replaces the selection,
    // since false means not to add to it.
    if (row >= 0)
        dialog->GamesGrid->SelectRow(row, false);
    wxCommandEvent choose(wxEVT_MENU, id);
    // Handled before it returns, so a dialog that the command opens must be expected around this
    // call.
    dialog->GetEventHandler()->ProcessEvent(choose);
}

ShownMessage AddedCommandsTest::DropAndConfirm(const std::vector<std::string>& images)
{
    wxArrayString files;
    for (const std::string& image : images)
        files.Add(wxString::FromUTF8(image));
    auto* target = dynamic_cast<wxFileDropTarget*>(dialog->GetDropTarget());
    ShownMessage question, end;
    EXPECT_TRUE(target) << "no file drop target on the dialog";
    // A plain return, because ASSERT cannot be used in a function with a result; the caller then
    // gets an empty message.
    if (!target)
        return end;
    // The expectations are used in order: first the question, answered with Yes, then the closing
    // box. Events are pumped inside the block so that work the drop leaves queued still meets
    // them.
    wxTEST_DIALOG(
        {
            EXPECT_TRUE(target->OnDropFiles(5, 5, files));
            PumpEvents();
        },
        MessageBoxCapture(question, wxID_YES), MessageBoxCapture(end));
    return end;
}
