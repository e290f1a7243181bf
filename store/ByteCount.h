// SPDX-License-Identifier: GPL-3.0-or-later
// A copy's progress: counted by the thread that copies, read by the one that shows it.
#pragma once

#include <atomic>
#include <cstdint>

struct ByteCount {
    std::atomic<std::int64_t> Done{0};
    std::atomic<std::int64_t> Total{0};  // 0 until the copy knows it
};
