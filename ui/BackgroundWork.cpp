#include "BackgroundWork.h"

#include <atomic>
#include <memory>
#include <thread>

#include <wx/progdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "EventPump.h"
#include "ProgressGauge.h"

namespace {

constexpr auto DispatchSlice = std::chrono::milliseconds(20);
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

} // namespace

void RunInBackground(wxWindow* parent, const ProgressLook& look, StopToken& stop,
                     const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    // Events keep being dispatched while the work runs, also before the progress dialog shows:
    // no window may start a second command meanwhile.
    wxWindowDisabler noOtherCommand;
    wxBusyCursor busy;
    std::unique_ptr<wxProgressDialog> dialog;
    const auto show = [&] {
        const int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH |
                          (look.CanStop ? wxPD_CAN_ABORT : 0);
        dialog = std::make_unique<wxProgressDialog>(look.Title, look.Message, 100, parent, style);
    };
    // A dialog wanted from the start shows before the work begins, however soon it ends.
    if (look.ShowAfter.count() == 0)
        show();
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        work();
        ended.store(true);
    });
    EventPump pump;
    const Clock::time_point started = Clock::now();
    Clock::time_point lastPulse;
    while (!ended.load()) {
        pump.DispatchFor(DispatchSlice);
        const Clock::time_point now = Clock::now();
        if (!dialog && now - started >= look.ShowAfter && !ended.load())
            show();
        if (dialog && now - lastPulse >= PulseInterval) {
            lastPulse = now;
            if (!Advance(*dialog, look) || dialog->WasCancelled())
                stop.Raise();
        }
    }
    worker.join();
}
