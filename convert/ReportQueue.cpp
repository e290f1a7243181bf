// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportQueue.h"

void ReportQueue::Push(Call call)
{
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Calls_.push_back(std::move(call));
    }
    // Notified after the lock is released, so the woken thread need not wait for this one to let
    // go of the mutex.
    Pending_.notify_all();
}

void ReportQueue::Status(const wxString& text)
{
    Push([text](ConversionReport& report) { report.Status(text); });
}

void ReportQueue::Waiting(const wxString& text)
{
    Push([text](ConversionReport& report) { report.Waiting(text); });
}

void ReportQueue::Notice(const wxString& text)
{
    Push([text](ConversionReport& report) { report.Notice(text); });
}

void ReportQueue::Failure(const wxString& text)
{
    Push([text](ConversionReport& report) { report.Failure(text); });
}

void ReportQueue::Progress(const ConversionProgress& progress)
{
    // Captured by value, because the call runs later, when the caller's object may be gone.
    Push([progress](ConversionReport& report) { report.Progress(progress); });
}

void ReportQueue::Warning(const wxString& text)
{
    Push([text](ConversionReport& report) { report.Warning(text); });
}

void ReportQueue::Registered(const GameEntry& record)
{
    Push([record](ConversionReport& report) { report.Registered(record); });
}

void ReportQueue::Wake()
{
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        // The flag keeps a Wake that comes before the wait has begun: the next WaitFor sees it and
        // returns at once.
        Woken_ = true;
    }
    Pending_.notify_all();
}

void ReportQueue::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(Mutex_);
    Pending_.wait_for(lock, timeout, [this] { return !Calls_.empty() || Woken_; });
    // Cleared however the wait ended, so one Wake does not cut later waits short.
    Woken_ = false;
}

void ReportQueue::DeliverTo(ConversionReport& report)
{
    std::deque<Call> calls;
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        // The calls are taken out under the lock but run without it, so a slow report does not
        // hold up Push; whatever is pushed meanwhile stays for the next delivery.
        calls.swap(Calls_);
    }
    for (const Call& call : calls)
        call(report);
}
