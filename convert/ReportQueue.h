// Carries a worker's reports to the thread that runs the conversion, in the order sent.
// The worker never waits for a report to be carried out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <wx/string.h>

#include "ConversionReport.h"
#include "GameEntry.h"

class ReportQueue {
public:
    // Any thread.
    void Status(const wxString& text);
    void Failure(const wxString& text);
    void Progress(const ConversionProgress& progress);
    void Registered(const GameEntry& record);

    // The conversion's own thread: carries out every report sent so far.
    void DeliverTo(ConversionReport& report);
    // Waits until a report is pending or the time is up.
    void WaitFor(std::chrono::milliseconds timeout);
    // Ends a WaitFor early, e.g. when the worker has ended.
    void Wake();

private:
    struct Item {
        enum class Kind { Status, Failure, Progress, Registered } Type;
        wxString Text;
        ConversionProgress Counts;
        GameEntry Record;
    };
    void Push(Item item);

    std::mutex Mutex_;
    std::condition_variable Pending_;
    std::deque<Item> Items_;
    bool Woken_ = false;
};
