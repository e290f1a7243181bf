// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop by which a thread waits for a worker: a conversion's under its progress dialog
// or in the terminal, and any long work of the dialog. It spends the wait in passes; within a
// pass it waits in slices the way it is handed and carries out the worker's news after each
// slice, and at each pass's end it lets the waiter show that the work goes on.
#pragma once

#include <chrono>

// A worker as the loop watches it.
class WatchedWork {
public:
    virtual ~WatchedWork() = default;

    // Nothing more will come from the worker.
    virtual bool Ended() const = 0;
    // The loop may leave: the worker has ended or has done all that it reports.
    virtual bool Over() const { return Ended(); }
    // The length of one pass of the loop.
    virtual std::chrono::milliseconds PassLength() const = 0;
    // The worker shows its own progress: the waiter need not.
    virtual bool OwnsProgress() const { return false; }
    // Blocks until the worker has news or has ended, or the time is up.
    virtual void WaitForNews(std::chrono::milliseconds timeout) = 0;
    // Carries out the worker's news on the waiting thread.
    virtual void Deliver() {}
};

// How the waiting thread spends the wait: a GUI keeps dispatching its events, a terminal just
// waits for the worker's news.
class Waiter {
public:
    virtual ~Waiter() = default;

    // Spends at most `upTo` of the wait; it may return sooner.
    virtual void Wait(WatchedWork& work, std::chrono::milliseconds upTo) = 0;
    // False once the waiter no longer watches (its dialog is gone): the loop leaves.
    virtual bool Watching() { return true; }
    // The end of a pass; `workerShowsProgress` when the worker shows its own.
    virtual void PassEnded(bool workerShowsProgress) { (void)workerShowsProgress; }
};

// Returns once the work is over or the waiter no longer watches; the caller then waits for the
// worker's end.
void RunLoop(WatchedWork& work, Waiter& waiter);
