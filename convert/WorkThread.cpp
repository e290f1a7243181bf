// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkThread.h"

#include <atomic>
#include <thread>

#include "ReportQueue.h"

namespace {

// Runs a function on a thread of its own while the calling thread stays in the run loop. When the
// function returns, the worker marks the work ended and wakes the queue that WaitForNews sleeps
// on; the worker is joined before RunWork returns.
class PlainWork : public WatchedWork {
public:
    explicit PlainWork(std::chrono::milliseconds pass) : Pass_(pass) {}

    bool Ended() const override { return Ended_.load(); }
    std::chrono::milliseconds PassLength() const override { return Pass_; }
    void WaitForNews(std::chrono::milliseconds timeout) override { Wake_.WaitFor(timeout); }

    void End()
    {
        // Set before the wake, so that a woken waiter already finds Ended() true.
        Ended_ = true;
        Wake_.Wake();
    }

private:
    std::chrono::milliseconds Pass_;
    std::atomic<bool> Ended_{false};
    ReportQueue Wake_;  // only ever woken: the work sends no reports
};

} // namespace

void RunWork(const std::function<void()>& work, std::chrono::milliseconds pass, Waiter& waiter)
{
    PlainWork watched(pass);
    std::thread worker([&] {
        work();
        watched.End();
    });
    RunLoop(watched, waiter);
    worker.join();
}
