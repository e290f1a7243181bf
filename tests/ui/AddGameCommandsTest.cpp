// SPDX-License-Identifier: GPL-3.0-or-later
// "Browse ..." for the image and "Process ISO ..." on a real dialog, with real images.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include <wx/progdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "DiscImages.h"
#include "IsoImage.h"
#include "UiTestSupport.h"

namespace {

// Watches every event that reaches a progress dialog: what it showed and what it did.
class ProgressWatch : public wxEventFilter {
public:
    // Registers a filter with wxWidgets itself rather than with one window, so it sees events of
    // dialogs that do not exist yet. wxWidgets keeps the bare pointer, which is why the destructor
    // must take it out again.
    ProgressWatch() { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }

    // Runs before the event's own handlers, and returns Event_Skip on each path so that the event
    // then takes its normal course: watching must not change the run being watched.
    int FilterEvent(wxEvent& event) override
    {
        // An event without an object gives null here and is passed over. So is an event whose
        // object is a child of the dialog, such as its abort button.
        auto* progress = dynamic_cast<wxProgressDialog*>(event.GetEventObject());
        if (!progress)
            return Event_Skip;
        Title = progress->GetTitle();
        // Sticky: one sighting on screen is enough, and hiding the dialog later does not clear it.
        Shown = Shown || progress->IsShown();
        // The text is read when some event arrives, so a message replaced before the next event is
        // not recorded. The set drops repeats.
        Messages.insert(progress->GetMessage());
        // Looks at the main window only while the progress dialog is on screen, since it may well
        // be enabled before and after the run. With Main left null the check is off.
        if (Main && progress->IsShown())
            MainUsable = MainUsable || Main->IsEnabled();
        // Called for each event of the dialog, not once per new message, so a callback that must
        // act once needs its own flag, as `cancelled` in the CancelledRun test.
        if (OnMessage)
            OnMessage(*progress);
        return Event_Skip;
    }

    wxString Title;
    bool Shown = false;
    std::set<wxString> Messages;
    wxWindow* Main = nullptr;
    bool MainUsable = false;
    std::function<void(wxProgressDialog&)> OnMessage;
};

// Picks `path` in the file dialog. GTK's chooser takes a file on asynchronously, so this waits
// (dispatching events) until the dialog gives the path back.
class PickFile : public wxExpectModalBase<wxFileDialog, PickFile> {
public:
    explicit PickFile(const wxString& path) : path_(path) {}

protected:
    // wxTEST_DIALOG calls this instead of showing the dialog modally; the return value is what
    // ShowModal gives the code under test.
    int OnInvoked(wxFileDialog* dlg) const override
    {
        dlg->SetPath(path_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten seconds only keep a failing test from hanging. On a timeout the answer is still
        // wxID_OK, and the wrong path is then caught by the comparison in ChooseImage.
        while (dlg->GetPath() != path_ && std::chrono::steady_clock::now() < until)
            PumpEvents();
        return wxID_OK;
    }

private:
    wxString path_;
};

// The progress dialog on screen, if any.
wxProgressDialog* ShownProgressDialog()
{
    // Walks all top level windows of the program and passes over hidden progress dialogs, because
    // a dialog can stay in this list after it has been hidden.
    for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        auto* progress = dynamic_cast<wxProgressDialog*>(node->GetData());
        if (progress && progress->IsShown())
            return progress;
    }
    return nullptr;
}

// Answers a message box like MessageBoxCapture and notes whether a progress dialog was still
// on screen beneath it.
class BoxOverProgress : public wxExpectModalBase<wxMessageDialog, BoxOverProgress> {
public:
    // OnInvoked is const, so its findings go out through pointers. Both targets must outlive the
    // wxTEST_DIALOG statement.
    BoxOverProgress(ShownMessage& into, bool& progressShown)
        : into_(&into), progressShown_(&progressShown)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        into_->Take(*dlg);
        *progressShown_ = ShownProgressDialog() != nullptr;
        return wxID_OK;
    }

private:
    ShownMessage* into_;
    bool* progressShown_;
};

// A timer of the GUI thread's event loop: it ticks only while that loop dispatches events.
class LoopTicks {
public:
    // The handler captures `this`, so an object must stay where it was built.
    explicit LoopTicks(std::function<void()> onTick) : OnTick_(std::move(onTick))
    {
        Timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick_(); });
        // Every 10 ms at best: a busy loop delivers its ticks late, which is what the pause
        // measurement in the real click test relies on.
        Timer_.Start(10);
    }
    // OnTick_ is declared after Timer_ and so is destroyed first; stopping here keeps a tick from
    // calling a function that is already gone.
    ~LoopTicks() { Timer_.Stop(); }

private:
    wxTimer Timer_;
    std::function<void()> OnTick_;
};

// Images and drive are separate folders, so a listing of `drive` holds only what a run wrote
// there, and an empty one proves that nothing was left behind.
class AddGameCommands : public DialogTest {
protected:
    // Calls the click handler directly; it returns only after the folder dialog has been answered
    // with `path`.
    void ChooseFolder(const std::string& path)
    {
        wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                      wxExpectModal<wxDirDialog>(wxString::FromUTF8(path)));
    }
    void ChooseImage(const std::string& path)
    {
        wxTEST_DIALOG(dialog->OnBrowseIsoClick(click), PickFile(wxString::FromUTF8(path)));
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(dialog->IsoPathText->GetValue(), wxString::FromUTF8(path));
    }
    // Uses the same file name each time, so a second call in one test would write over the first
    // image. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::string GoodImage(std::int64_t size = 0)
    {
        const std::string iso = images.File("game.iso");
        EXPECT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")}},
                                 IsoTool::Genisoimage, size));
        return iso;
    }

    wxCommandEvent click;
    TempDir images;
    TempDir drive;
};

// One case: true means that the field is filled before Process is pressed.
struct Filled {
    const char* Label;
    bool Folder, Name, Iso;
};

// GoogleTest finds this by argument type and prints the label for a case instead of the raw bytes
// of the struct.
void PrintTo(const Filled& c, std::ostream* os)
{
    *os << c.Label;
}

class EmptyFields : public AddGameCommands, public ::testing::WithParamInterface<Filled> {};

TEST_P(EmptyFields, GiveOneBoxAndNoRun)
{
    const Filled f = GetParam();
    // The texts are set directly, without the browse dialogs, so that a field can be left empty on
    // its own.
    if (f.Folder)
        dialog->FolderPathText->SetValue(wxString::FromUTF8(drive.Path()));
    if (f.Name)
        dialog->GameNameText->SetValue(wxT("Game"));
    if (f.Iso)
        dialog->IsoPathText->SetValue(wxString::FromUTF8(GoodImage()));
    // Created just before the run, so `Shown` speaks of this press of Process and of nothing
    // earlier.
    ProgressWatch watch;
    ShownMessage box;
    // The macro expects exactly this one box: a missing box or a further dialog fails the test.
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, wxT("All fields must be filled."));
    EXPECT_EQ(box.Caption, wxT("Error"));
    // Style also carries the button flags; the mask leaves the icon bits alone to be compared.
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
    EXPECT_FALSE(watch.Shown);
    EXPECT_TRUE(ListNames(drive.Path()).empty());
    // The first empty field, from the top, gets the focus; a path field through its button.
    wxWindow* const empty = !f.Iso      ? static_cast<wxWindow*>(dialog->BrowseIsoButton)
                            : !f.Folder ? static_cast<wxWindow*>(dialog->BrowseFolderButton)
                                        : static_cast<wxWindow*>(dialog->GameNameText);
    // A focus change may reach wxWidgets only through events of the window system, so these are
    // dispatched before the focus is read. In the case "none" all three fields are empty and the
    // image button must win; in "noName" only the name field is left.
    PumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), empty);
}

// The labels become part of the test names, so they must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fields, EmptyFields,
                         ::testing::Values(Filled{"none", false, false, false},
                                           Filled{"noFolder", false, true, true},
                                           Filled{"noName", true, false, true},
                                           Filled{"noIso", true, true, false}),
                         [](const auto& info) { return info.param.Label; });

TEST_F(AddGameCommands, CancelledImageChoiceKeepsThePath)
{
    const std::string iso = GoodImage();
    ChooseImage(iso);
    // The dialog is answered with Cancel, and the empty path given with it must not replace the
    // one already shown.
    wxTEST_DIALOG(dialog->OnBrowseIsoClick(click), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(dialog->IsoPathText->GetValue(), wxString::FromUTF8(iso));
}

// A BIN/CUE is a CD: picking one turns the media choice to CD, which the user may change back;
// a plain image leaves the choice as it is.
TEST_F(AddGameCommands, PickingACdDumpChoosesCd)
{
    const std::string iso = GoodImage();
    // The track is made from the plain image as 2352-byte raw sectors, matching the MODE2/2352
    // that the cue sheet declares.
    ASSERT_TRUE(WriteRawTrack(iso, images.File("Game (Track 1).bin"), RawMode::Mode2_2352));
    WriteBytes(images.File("Game.cue"),
               "FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    // Picked first, on an untouched dialog, to show that a plain image leaves DVD selected.
    ChooseImage(iso);
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("DVD"));
    ChooseImage(images.File("Game.cue"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("CD"));
    // Setting the selection in code sends no wxEVT_CHOICE, so the dialog is not told of this
    // change; it only finds DVD selected at the next pick.
    dialog->MediaTypeChoice->SetStringSelection(wxT("DVD"));
    ChooseImage(iso);
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("DVD"));
    // The track file picked by itself, without its cue sheet, must switch to CD as well.
    ChooseImage(images.File("Game (Track 1).bin"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("CD"));
}

// CD was the dump's choice, not the user's: the next plain image is a DVD again. A CD the user
// chose stays.
TEST_F(AddGameCommands, APlainImageAfterACdDumpIsADvdAgainUnlessTheUserChoseCd)
{
    const std::string iso = GoodImage();
    // The track that this sheet names is not written in this test, so the change to CD has to work
    // from the cue sheet without it.
    WriteBytes(images.File("Game.cue"),
               "FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    ChooseImage(images.File("Game.cue"));
    ASSERT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("CD"));
    ChooseImage(iso);
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("DVD"));

    ChooseImage(images.File("Game.cue"));
    // The choice already reads CD from the pick before, so this line alone changes nothing
    // visible. What tells a user's CD from the dump's CD is the event sent below.
    dialog->MediaTypeChoice->SetStringSelection(wxT("CD"));
    // Built by hand because SetStringSelection sends none. It carries the id, object and index
    // that a real choice would have, and ProcessEvent handles it before returning.
    wxCommandEvent chosen(wxEVT_CHOICE, dialog->MediaTypeChoice->GetId());
    chosen.SetEventObject(dialog->MediaTypeChoice);
    chosen.SetInt(dialog->MediaTypeChoice->GetSelection());
    dialog->MediaTypeChoice->GetEventHandler()->ProcessEvent(chosen);
    ChooseImage(iso);
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("CD"));
}

TEST_F(AddGameCommands, GoodImageIsAddedUnderTheProgressDialogAndShownInTheGrid)
{
    ChooseFolder(drive.Path());
    // The drive starts without games, so the single row found after the run can only come from it.
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
    ChooseImage(GoodImage());
    dialog->GameNameText->SetValue(wxT("My Game"));

    // Installed after both browse dialogs, so that it records the run only.
    ProgressWatch watch;
    watch.Main = dialog;
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, wxT("Game added to the current list."));
    EXPECT_EQ(box.Caption, wxT("success"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_INFORMATION);

    EXPECT_TRUE(watch.Shown);
    EXPECT_EQ(watch.Title, wxT("Processing ISO file"));
    EXPECT_TRUE(watch.Messages.count(wxT("Check for input file existance...")));
    EXPECT_TRUE(watch.Messages.count(wxT("Creating game parts.")));
    EXPECT_FALSE(watch.MainUsable) << "the main dialog must be disabled during the run";
    // The disabling must end with the run, or the user could not go on with the dialog.
    EXPECT_TRUE(dialog->IsEnabled());

    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("My Game"));
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 1), wxT("DVD"));
    EXPECT_TRUE(PathExists(drive.File("ul.cfg")));
}

// Another zandrel holds the drive: the progress dialog says that the run waits, and the game
// is added once the drive is free.
TEST_F(AddGameCommands, WaitingForAnotherWriterIsShownInTheProgressDialog)
{
    ChooseFolder(drive.Path());
    ChooseImage(GoodImage());
    dialog->GameNameText->SetValue(wxT("My Game"));
    // The lock is taken on the same folder that the dialog has chosen, which is what makes the run
    // wait.
    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    int error = 0;
    FolderLock other = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(other.Held()) << error;

    ProgressWatch watch;
    const wxString waiting = wxT("Waiting for another zandrel on this drive ...");
    const auto start = std::chrono::steady_clock::now();
    // Let go once the dialog has said so, or after ten seconds, so that the run always ends.
    LoopTicks ticks([&] {
        // Runs on the GUI thread while the run waits. Messages keeps what it has seen, so once
        // true the condition stays true and Release is called again on later ticks.
        if (watch.Messages.count(waiting) || std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            other.Release();
    });
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    // If the time limit freed the drive instead, the run still ends with its success box, and this
    // line is the one that fails.
    EXPECT_TRUE(watch.Messages.count(waiting));
    EXPECT_EQ(box.Message, wxT("Game added to the current list."));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("My Game"));
}

TEST_F(AddGameCommands, TwoPartImageIsAddedWithItsSize)
{
    ChooseFolder(drive.Path());
    // 1073741824 + 5000000 = 1078741824 bytes: just over 1 GiB, so that a second, small part is
    // needed. Divided by 1073741824 this is about 1.005, which the grid shows as "1.00 GB".
    ChooseImage(GoodImage((std::int64_t(1) << 30) + 5000000));
    dialog->GameNameText->SetValue(wxT("Two Parts"));
    // Differs from the default DVD, so the grid check shows that the choice itself reached the
    // record.
    dialog->MediaTypeChoice->SetStringSelection(wxT("CD"));

    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    EXPECT_EQ(box.Message, wxT("Game added to the current list."));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("Two Parts"));
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 1), wxT("CD"));
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 2), wxT("1.00 GB"));
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u);  // two parts and ul.cfg
}

TEST_F(AddGameCommands, BadImageShowsItsErrorAndNoSuccess)
{
    const std::string text = images.File("notes.iso");
    // The name ends in .iso but the content is 100000 letters, so the refusal has to come from
    // reading the file.
    WriteBytes(text, std::string(100000, 'x'));
    dialog->FolderPathText->SetValue(wxString::FromUTF8(drive.Path()));
    dialog->IsoPathText->SetValue(wxString::FromUTF8(text));
    dialog->GameNameText->SetValue(wxT("Game"));

    ProgressWatch watch;
    ShownMessage box;
    // Starts as true so that the check below also fails when the box handler never ran.
    bool progressUnderBox = true;
    // One expectation only: a success box after the error would fail the test.
    wxTEST_DIALOG(dialog->OnProcessClick(click), BoxOverProgress(box, progressUnderBox));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, wxT("This is not a valid iso file."));
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
    EXPECT_TRUE(watch.Shown);
    EXPECT_FALSE(progressUnderBox) << "the progress dialog is hidden before the error box shows";
    EXPECT_TRUE(ListNames(drive.Path()).empty());
}

// A way for the user to stop a run; Cancel is called on the GUI thread with the dialog on which to
// act.
struct CancelWay {
    const char* Label;
    std::function<void(wxProgressDialog&)> Cancel;
};

void PrintTo(const CancelWay& c, std::ostream* os)
{
    *os << c.Label;
}

class CancelledRun : public AddGameCommands, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(CancelledRun, StopsWithoutPartsOrRecordAndSaysSo)
{
    dialog->FolderPathText->SetValue(wxString::FromUTF8(drive.Path()));
    // Over 1 GiB, so that the copy is long enough for the stop to arrive before it ends.
    dialog->IsoPathText->SetValue(wxString::FromUTF8(GoodImage((std::int64_t(1) << 30) + 5000000)));
    dialog->GameNameText->SetValue(wxT("Game"));

    ProgressWatch watch;
    bool cancelled = false;
    std::chrono::steady_clock::time_point asked;
    watch.OnMessage = [&](wxProgressDialog& progress) {
        // The filter calls this for each event of the dialog; the flag lets only the first one
        // with this message ask for the stop.
        if (!cancelled && progress.GetMessage() == wxT("Creating game parts.")) {
            cancelled = true;
            asked = std::chrono::steady_clock::now();
            GetParam().Cancel(progress);
        }
    };
    ShownMessage box;
    // Optional, so that a run ending without a box is reported by the Count check below and not by
    // the macro.
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box).Optional());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    // Comes before the time is printed: without a cancel `asked` was never set and `took` would
    // mean nothing.
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, wxT("Conversion stopped; nothing was added."));
    EXPECT_TRUE(ListNames(drive.Path()).empty());
    std::printf("[ figure ] %s to end of run: %lld ms\n", GetParam().Label,
                static_cast<long long>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelledRun,
    ::testing::Values(CancelWay{"abortButton",
                                [](wxProgressDialog& progress) {
                                    // The abort button is looked up by its standard id, so the
                                    // test does not depend on its label or language.
                                    wxWindow* button = progress.FindWindow(wxID_CANCEL);
                                    ASSERT_TRUE(button);
                                    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                                    press.SetEventObject(button);
                                    // Queued and not processed at once: this code runs inside the
                                    // event filter, and the press is to be handled in a later turn
                                    // of the loop, as a real one is. The queue keeps its own copy,
                                    // so `press` may be local.
                                    button->GetEventHandler()->AddPendingEvent(press);
                                }},
                      CancelWay{"closeBox",
                                [](wxProgressDialog& progress) {
                                    wxCloseEvent close(wxEVT_CLOSE_WINDOW, progress.GetId());
                                    close.SetEventObject(&progress);
                                    // A user's click on the close box can be refused by the
                                    // program, so the event has to say that a veto is possible.
                                    close.SetCanVeto(true);
                                    progress.GetEventHandler()->AddPendingEvent(close);
                                }}),
    [](const auto& info) { return info.param.Label; });

// The user's way: the real mouse (XTest) on the abort button, from a timer of the GUI's own
// event loop while the parts are copied. Neither the timer nor the click gets through unless
// the GUI thread keeps dispatching the X server's events throughout the copy.
TEST_F(AddGameCommands, RealClickOnTheAbortButtonStopsTheCopy)
{
    dialog->FolderPathText->SetValue(wxString::FromUTF8(drive.Path()));
    dialog->IsoPathText->SetValue(wxString::FromUTF8(GoodImage((std::int64_t(1) << 30) + 5000000)));
    dialog->GameNameText->SetValue(wxT("Game"));

    using Clock = std::chrono::steady_clock;
    bool clicked = false;
    // A default time point in `lastTick` means that there was no earlier tick under the dialog, so
    // the first tick measures no gap.
    Clock::time_point clickedAt, lastTick;
    Clock::duration longestPause{};  // while the progress dialog is on screen, until the click
    LoopTicks ticks([&] {
        wxProgressDialog* progress = ShownProgressDialog();
        const Clock::time_point now = Clock::now();
        // With ticks at 100, 110 and 160 ms the gaps are 10 and 50, and 50 ms is kept.
        if (progress && !clicked && lastTick != Clock::time_point())
            longestPause = std::max(longestPause, now - lastTick);
        // Forgotten while no dialog is on screen, so the time between two showings does not count
        // as a pause.
        lastTick = progress ? now : Clock::time_point();
        // Waits for the message of the copy itself, so that the click falls while parts are being
        // written and not during the checks before.
        if (clicked || !progress || !progress->GetMessage().StartsWith(wxT("Writing game parts")))
            return;
        wxWindow* abort = progress->FindWindow(wxID_CANCEL);
        ASSERT_TRUE(abort);
        // Set before the mouse moves, so that a later tick cannot click a second time.
        clicked = true;
        clickedAt = now;
        wxUIActionSimulator mouse;
        // The middle of the button in screen coordinates: for a client area of 80 by 30 the point
        // (40, 15), moved by the button's place on the screen.
        mouse.MouseMove(abort->ClientToScreen(wxPoint(abort->GetClientSize().x / 2,
                                                      abort->GetClientSize().y / 2)));
        mouse.MouseClick();
    });
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box).Optional());
    const auto ms = [](Clock::duration d) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    // Taken before the checks so that they add nothing to it; it has a meaning only if `clicked`
    // is true, which is asserted next.
    const long long took = ms(Clock::now() - clickedAt);

    ASSERT_TRUE(clicked) << "the GUI's event loop never ran while the parts were copied";
    EXPECT_EQ(box.Message, wxT("Conversion stopped; nothing was added."))
        << "the run went on to its end: " << box.Message;
    EXPECT_TRUE(ListNames(drive.Path()).empty());
    EXPECT_FALSE(PathExists(drive.File("ul.cfg")));
    // The figures are only printed. No limit is set on them, so a slow machine does not fail the
    // test.
    std::printf("[ figure ] real click on abort to end of run: %lld ms; longest pause of the GUI "
                "thread's event loop under the progress dialog: %lld ms\n",
                took, ms(longestPause));
}

} // namespace
