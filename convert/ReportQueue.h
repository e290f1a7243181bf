// SPDX-License-Identifier: GPL-3.0-or-later
// Carries a worker's reports to the thread that runs the conversion, in the order sent: each
// report is a call on the ConversionReport, kept until that thread carries it out. The worker
// never waits for a report to be carried out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <wx/string.h>

#include "ConversionReport.h"
#include "GameEntry.h"

class ReportQueue {
public:
    using Call = std::function<void(ConversionReport&)>;

    // Any thread. Each keeps its own copy of what it reports.
    void Status(const wxString& text);
    void Waiting(const wxString& text);
    void Notice(const wxString& text);
    void Failure(const wxString& text);
    void Progress(const ConversionProgress& progress);
    void Warning(const wxString& text);
    void Registered(const GameEntry& record);

    // The conversion's own thread: carries out every report sent so far.
    void DeliverTo(ConversionReport& report);
    // Waits until a report is pending or the time is up.
    void WaitFor(std::chrono::milliseconds timeout);
    // Ends a WaitFor early, e.g. when the worker has ended.
    void Wake();

private:
    void Push(Call call);

    std::mutex Mutex_;
    std::condition_variable Pending_;
    std::deque<Call> Calls_;
    bool Woken_ = false;
};
