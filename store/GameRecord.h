// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of a game's record and the rules for making one: how large its parts are, how many
// a record can count, the marker byte the loader expects, how long a name may be, which boot ids
// may name a file, and how a new record is made and put into a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"

constexpr std::int64_t PartSize = std::int64_t(1) << 30;  // every part but the last holds this
constexpr unsigned MaxParts = 255;                          // what a record's Parts byte holds
constexpr std::size_t MaxBootIdLength = 12;  // what a record's Image holds after "ul."
constexpr std::size_t LoaderMarkerOffset = 53;  // record byte the loader sets in every record
constexpr std::uint8_t LoaderMarker = 0x08;
constexpr std::size_t MaxNameBytes = NameFieldSize;          // an added name may fill the field
constexpr std::size_t MaxRenameBytes = NameFieldSize - 1;    // a rename keeps a zero byte

// The Name bytes of a name the user gave: UTF-8, a byte that was not UTF-8 kept as it came.
// The part names' checksum is of these bytes.
std::string NameBytesOf(const wxString& name);

// NameBytesOf a new name, cut to MaxRenameBytes at a character boundary.
std::string RenamedNameBytes(const wxString& newName);

// True when the text can stand inside a part file name on the drive: no path separator,
// no control character, nothing a FAT32 name cannot hold. Empty is allowed.
bool BootIdCanNameFile(const wxString& bootId);

// What keeps a boot id from naming a game's parts, checked the same way for a new game and
// for a record already on a drive.
enum class BootIdFault { None, Empty, TooLong, UnnamableCharacter };
BootIdFault BootIdFaultOf(const wxString& bootId);

// Why a boot id read from an image may not be used for a new game; empty when it may.
wxString BootIdProblem(const wxString& bootId);

// A fresh record: Name zero-filled after the bytes that were checksummed for the part names
// (at most 32, which fill it), Image "ul." + boot id, Reserved zero but for the loader's marker.
GameEntry MakeGameRecord(const std::string& nameBytes, const wxString& bootId, unsigned parts,
                         std::uint8_t media);

// Records of one game: the same Name and Image, and so the same part files.
bool SameGame(const GameEntry& a, const GameEntry& b);

// The list with the game in it: a record of the same Name and Image gets the new Parts and
// Media in place (its Reserved bytes kept); otherwise the game is appended.
std::vector<GameEntry> ListWithGame(std::vector<GameEntry> entries, const GameEntry& game);
