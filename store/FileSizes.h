// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes of many files of one folder, looked up side by side: a list of thousands of games
// names tens of thousands of parts, and a listing spends nearly all its time waiting on the
// file system's look-up of one name after another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DriveFolder.h"

// For each name (file-name bytes) the size of the regular file of that name in the folder, or
// nothing for a name that is missing, a link (never followed), a folder, a pipe or a device.
// Each name is looked up once; a few threads share the work when there are many.
std::vector<std::optional<std::uint64_t>> RegularFileSizes(const DriveFolder& folder,
                                                           const std::vector<std::string>& names);
