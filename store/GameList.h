// SPDX-License-Identifier: GPL-3.0-or-later
// The records of one loaded "ul.cfg", in file order.
#pragma once

#include <vector>

#include "GameEntry.h"

struct GameList {
    bool Valid = false;              // the file was found, opened and not empty
    std::vector<GameEntry> Entries;  // empty when not valid
};
