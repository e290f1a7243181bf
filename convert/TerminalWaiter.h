// SPDX-License-Identifier: GPL-3.0-or-later
// The wait of a program without windows: it sleeps until the worker has news, waking at least
// every 50 ms so that a stop request (Ctrl-C) is passed on in time.
#pragma once

#include "RunLoop.h"

class TerminalWaiter : public Waiter {
public:
    static constexpr std::chrono::milliseconds Slice{50};

    void Wait(WatchedWork& work, std::chrono::milliseconds upTo) override;
};
