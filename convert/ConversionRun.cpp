// SPDX-License-Identifier: GPL-3.0-or-later
// A conversion under the run loop: the worker's flags and its report queue, as the loop sees
// them. Nothing else reads the flags while the worker runs.
#include <wx/translation.h>

#include "ProcessingThread.h"

class ConversionWatch : public WatchedWork {
public:
    ConversionWatch(ProcessingThread& thread, ConversionReport& report)
        : Thread_(thread), Report_(report)
    {
    }

    bool Ended() const override { return Thread_.Ended(); }
    // Done is the worker's last step: what it still does is waited for by Finish.
    bool Over() const override { return Thread_.Done || Thread_.Ended(); }
    std::chrono::milliseconds PassLength() const override
    {
        return std::chrono::milliseconds(Thread_.PollInterval);
    }
    bool OwnsProgress() const override { return Thread_.WorkerOwnsProgress; }
    void WaitForNews(std::chrono::milliseconds timeout) override
    {
        Thread_.WaitForReports(timeout);
    }
    void Deliver() override { Thread_.Deliver(Report_); }

private:
    ProcessingThread& Thread_;
    ConversionReport& Report_;
};

bool ProcessingThread::RunWith(const ConversionRequest& request, ConversionReport& report,
                               Waiter& waiter)
{
    if (!Start(request)) {
        report.Failure(_("The conversion could not be started."));
        return false;
    }
    ConversionWatch watch(*this, report);
    RunLoop(watch, waiter);
    return Finish(report);
}
