// Puts a converted game into the folder's ul.cfg, so that the loader and the grid find it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"
#include "GameRecord.h"
#include "Outcome.h"

// The whole records of folder/ul.cfg; a missing file is an empty list.
Outcome ReadListRecords(const wxString& folder, std::vector<GameEntry>& entries);

// Reads ul.cfg, puts the game in and rewrites it (with org.ul.cfg as the backup).
Outcome RegisterGame(const wxString& folder, const GameEntry& game);
