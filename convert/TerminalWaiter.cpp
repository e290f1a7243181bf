// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalWaiter.h"

#include <algorithm>

// Caps the wait at one Slice: 200 ms becomes 50.
void TerminalWaiter::Wait(WatchedWork& work, std::chrono::milliseconds upTo)
{
    work.WaitForNews(std::min(upTo, Slice));
}
