// SPDX-License-Identifier: GPL-3.0-or-later
// Work off the GUI thread under a progress dialog: none for work that ends at once, a pulsed
// one for long work, its abort button raising the stop request, no other command meanwhile.
#include <atomic>
#include <chrono>
#include <thread>

#include <wx/timer.h>

#include "AddedCommandsSupport.h"
#include "BackgroundWork.h"

namespace {

using namespace std::chrono_literals;

// Waits on the worker until `flag` is set, at most a few seconds.
void WaitFor(const std::atomic<bool>& flag)
{
    // The limit turns a flag that is never set into a failed check in the test instead of a hang.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!flag.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
}

TEST_F(DialogTest, QuickWorkShowsNoProgressDialog)
{
    ProgressSeen progress;
    StopToken stop;
    bool ran = false;
    // The work ends far within the 500 ms, so no dialog may appear.
    RunInBackground(dialog, {wxT("Check drive"), wxT("..."), false, 500ms}, stop,
                    [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(progress.Shown);
}

TEST_F(DialogTest, LongWorkShowsItsDialog)
{
    // Atomic because the GUI thread sets it in the filter while the worker reads it.
    std::atomic<bool> shown{false};
    ProgressSeen progress([&](wxProgressDialog& dlg) {
        if (dlg.IsShown())
            shown = true;
    });
    StopToken stop;
    // The work lasts until its dialog has been seen, so the test depends on no fixed duration. If
    // none shows, WaitFor gives up after 10 s and the check on `shown` fails.
    RunInBackground(dialog, {wxT("Check drive"), wxT("Checking"), false, 50ms}, stop,
                    [&] { WaitFor(shown); });
    EXPECT_TRUE(shown) << "the work ended only by the wait's own limit";
    EXPECT_EQ(progress.Title, wxT("Check drive"));
    EXPECT_FALSE(stop.Raised());
}

TEST_F(DialogTest, BeforeItsDialogShowsTheMainDialogTakesNoCommand)
{
    std::atomic<bool> looked{false};
    bool mainEnabled = true;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        mainEnabled = dialog->IsEnabled();
        // Set after `mainEnabled`, because the worker may end as soon as it sees this flag.
        looked = true;
    });
    // Fires on the GUI thread 20 ms into the work, long before the 10 s after which a dialog would
    // be due. So it looks at the main dialog while nothing is shown over it.
    look.StartOnce(20);
    ProgressSeen progress;
    StopToken stop;
    RunInBackground(dialog, {wxT("Check drive"), wxT("Checking"), false, 10s}, stop,
                    [&] { WaitFor(looked); });
    ASSERT_TRUE(looked) << "no event was dispatched while the work ran";
    EXPECT_FALSE(progress.Shown);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(dialog->IsEnabled());
}

TEST_F(DialogTest, TheAbortButtonRaisesTheStopRequest)
{
    bool pressed = false;
    ProgressSeen progress([&](wxProgressDialog& dlg) {
        // The filter is called for many events; the flag keeps it to a single press.
        if (dlg.IsShown() && !pressed) {
            pressed = true;
            PressAbort(dlg);
        }
    });
    StopToken stop;
    std::atomic<bool> stopped{false};
    // With 0 ms the dialog is due at once, and the worker loops until the press reaches it as a
    // raised stop request. After 10 s it ends anyway, with `stopped` false.
    RunInBackground(dialog, {wxT("Exporting game"), wxT("Writing"), true, 0ms}, stop, [&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!stop.Raised() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        stopped = stop.Raised();
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(stopped);
}

} // namespace
