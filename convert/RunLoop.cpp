// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunLoop.h"

void RunLoop(WatchedWork& work, Waiter& waiter)
{
    using Clock = std::chrono::steady_clock;
    while (!work.Over() && waiter.Watching()) {
        const Clock::time_point passEnd = Clock::now() + work.PassLength();
        for (Clock::time_point now = Clock::now(); now < passEnd && !work.Ended();
             now = Clock::now()) {
            // Rounded up: with 0.4 ms left the wait is 1 ms, where rounding down would give 0 and
            // spin. News is delivered even after the slice in which the worker ended.
            waiter.Wait(work, std::chrono::ceil<std::chrono::milliseconds>(passEnd - now));
            work.Deliver();
        }
        waiter.PassEnded(work.OwnsProgress());
    }
}
