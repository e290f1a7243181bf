// SPDX-License-Identifier: GPL-3.0-or-later
// A request to stop, shared by everyone who works for one run: the user's cancel (a button, a
// signal) raises it, and so does a worker whose own copy fails, so that the others end too.
// Lock-free, so a signal handler may raise it.
#pragma once

#include <atomic>

class StopToken {
public:
    void Raise() { Raised_.store(true); }
    bool Raised() const { return Raised_.load(); }

private:
    std::atomic<bool> Raised_{false};
};

static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
