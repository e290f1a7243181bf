// Puts a converted game into the folder's ul.cfg, so that the loader and the grid find it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"
#include "StoreResult.h"

constexpr std::size_t LoaderMarkerOffset = 53;  // record byte the loader sets in every record
constexpr std::uint8_t LoaderMarker = 0x08;

// A fresh record: Name zero-filled after the bytes that were checksummed for the part names
// (at most 32, which fill it), Image "ul." + boot id, Reserved zero but for the loader's marker.
GameEntry MakeGameRecord(const std::string& nameBytes, const wxString& bootId, unsigned parts,
                         std::uint8_t media);

// The list with the game in it: a record of the same Name and Image gets the new Parts and
// Media in place (its Reserved bytes kept); otherwise the game is appended.
std::vector<GameEntry> ListWithGame(std::vector<GameEntry> entries, const GameEntry& game);

// The whole records of folder/ul.cfg; a missing file is an empty list.
StoreResult ReadListRecords(const wxString& folder, std::vector<GameEntry>& entries);

// Reads ul.cfg, puts the game in and rewrites it (with org.ul.cfg as the backup).
StoreResult RegisterGame(const wxString& folder, const GameEntry& game);
