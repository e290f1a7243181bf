// SPDX-License-Identifier: GPL-3.0-or-later
// The games of a benchmark's drive folder: numbered records, each with its part files as
// sparse files of the right names and sizes (only those matter to a listing).
#pragma once

#include <string>
#include <sys/types.h>

#include "GameEntry.h"

// "<prefix> <index>", boot id SLUS_<index / 100>.<index % 100>, DVD; unique up to 100,000.
GameEntry BenchRecord(const char* prefix, unsigned index, unsigned parts);

// Parts 0 .. Parts-1 of the record: each `fullSize` bytes, the last `lastSize`.
bool MakeSparseParts(const std::string& folder, const GameEntry& entry, off_t fullSize,
                     off_t lastSize);
