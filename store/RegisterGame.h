// Puts a converted game into the folder's ul.cfg, so that the loader and the grid find it.
#pragma once

#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"

// Reads ul.cfg (a missing one is an empty list), puts the game in as ListWithGame does and
// rewrites it with org.ul.cfg as the backup.
Outcome RegisterGame(const DriveFolder& drive, const GameEntry& game);
