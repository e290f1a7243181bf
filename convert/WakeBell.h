// SPDX-License-Identifier: GPL-3.0-or-later
// A bell that workers ring when they end and that their watcher sleeps on: the watcher wakes
// at once, not at its next look.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class WakeBell {
public:
    void Ring()
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            ++Rings_;
        }
        Rung_.notify_all();
    }

    // How often it has rung so far: what WaitPast is given.
    std::uint64_t Rings() const
    {
        std::lock_guard<std::mutex> hold(Mutex_);
        return Rings_;
    }

    // Sleeps until it has rung more often than `seen`, or for `timeout`.
    void WaitPast(std::uint64_t seen, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        Rung_.wait_for(hold, timeout, [&] { return Rings_ != seen; });
    }

private:
    mutable std::mutex Mutex_;
    std::condition_variable Rung_;
    std::uint64_t Rings_ = 0;
};
