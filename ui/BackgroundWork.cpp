// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundWork.h"

#include <memory>

#include <wx/progdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "GuiWaiter.h"
#include "ProgressGauge.h"
#include "WorkThread.h"

namespace {

constexpr auto PulseInterval = std::chrono::milliseconds(200);

// Moves the gauge on: to the copied share where there is one, which the text gives in percent
// as a conversion's does, else one pulse. False once the dialog was asked to stop.
bool Advance(wxProgressDialog& dialog, const ProgressLook& look)
{
    if (look.Count) {
        const std::int64_t done = look.Count->Done.load();
        const std::int64_t total = look.Count->Total.load();
        if (const std::optional<int> share = GaugeShare(done, total))
            return dialog.Update(*share,
                                 look.Message +
                                     // Never translated: figures alone.
                                     wxString::Format(_(" %03.02f %%"), done * 100.0 / total));
    }
    return dialog.Pulse();
}

// The wait for the work: events dispatched throughout, the progress dialog shown from the
// look's ShowAfter on (at once when that is zero, however soon the work ends), its gauge moved
// at each pass, its abort button raising the stop request.
class BackgroundWaiter : public GuiWaiter {
public:
    BackgroundWaiter(wxWindow* parent, const ProgressLook& look, StopToken& stop)
        : Parent_(parent), Look_(look), Stop_(stop), Started_(Clock::now())
    {
        if (look.ShowAfter.count() == 0)
            Show();
    }

    void Wait(WatchedWork& work, std::chrono::milliseconds upTo) override
    {
        GuiWaiter::Wait(work, upTo);
        if (!Dialog_ && Clock::now() - Started_ >= Look_.ShowAfter && !work.Ended())
            Show();
    }

    void PassEnded(bool workerShowsProgress) override
    {
        (void)workerShowsProgress;  // the work shows nothing of its own
        if (Dialog_ && (!Advance(*Dialog_, Look_) || Dialog_->WasCancelled()))
            Stop_.Raise();
    }

private:
    using Clock = std::chrono::steady_clock;

    void Show()
    {
        const int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH |
                          (Look_.CanStop ? wxPD_CAN_ABORT : 0);
        Dialog_ = std::make_unique<wxProgressDialog>(Look_.Title, Look_.Message, 100, Parent_,
                                                     style);
    }

    wxWindow* Parent_;
    const ProgressLook& Look_;
    StopToken& Stop_;
    Clock::time_point Started_;
    std::unique_ptr<wxProgressDialog> Dialog_;
};

} // namespace

void RunInBackground(wxWindow* parent, const ProgressLook& look, StopToken& stop,
                     const std::function<void()>& work)
{
    // Events keep being dispatched while the work runs, also before the progress dialog shows:
    // no window may start a second command meanwhile.
    wxWindowDisabler noOtherCommand;
    wxBusyCursor busy;
    BackgroundWaiter waiter(parent, look, stop);
    RunWork(work, PulseInterval, waiter);
}
