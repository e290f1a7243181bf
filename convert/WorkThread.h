// SPDX-License-Identifier: GPL-3.0-or-later
// Work that reports nothing on the way (an export, a check of every part), run on a thread of
// its own under the run loop. The work reaches its caller only through what it changes and the
// stop request it looks at.
#pragma once

#include <chrono>
#include <functional>

#include "RunLoop.h"

// Returns once `work` has ended; the waiter's passes last `pass`.
void RunWork(const std::function<void()>& work, std::chrono::milliseconds pass, Waiter& waiter);
