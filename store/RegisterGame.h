// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a converted game into the folder's ul.cfg, so that the loader and the grid find it.
#pragma once

#include <vector>

#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"

// The whole records of the folder's ul.cfg; a missing file is an empty list. A list that
// cannot be read fails, naming the file and the reason.
Outcome ReadListRecords(const DriveFolder& drive, std::vector<GameEntry>& entries);

// Puts the game into `entries` (the list as just read) as ListWithGame does and rewrites
// ul.cfg with them, org.ul.cfg as the backup.
Outcome RegisterGameIn(const DriveFolder& drive, std::vector<GameEntry> entries,
                       const GameEntry& game);

// Reads ul.cfg and registers the game in it (RegisterGameIn).
Outcome RegisterGame(const DriveFolder& drive, const GameEntry& game);

// Takes the game's record (the same name and image) out of ul.cfg, when it is there.
Outcome UnregisterGame(const DriveFolder& drive, const GameEntry& game);
