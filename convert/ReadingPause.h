// SPDX-License-Identifier: GPL-3.0-or-later
// How long a run waits after each text it shows, so that a person can read it.
#pragma once

#include <chrono>

constexpr std::chrono::milliseconds ReadingPause{50};
