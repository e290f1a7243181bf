// SPDX-License-Identifier: GPL-3.0-or-later
// Drive folders for the command tests: records written byte for byte, parts of given sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameEntry.h"

constexpr std::uint64_t FullPart = std::uint64_t(1) << 30;

// A record as the loader reads it: Name zero-filled, Image "ul." + boot id.
GameEntry Record(const std::string& nameBytes, const std::string& bootId, std::uint8_t parts,
                 std::uint8_t media = MediaDVD);

void WriteListFile(const std::string& folder, const std::vector<GameEntry>& entries);

// File name of part `index` of a record (two upper-case hex digits).
std::string PartName(const GameEntry& entry, unsigned index);

// A part of `size` bytes: `content` at its start, the rest a hole (instant, takes no space).
void WritePart(const std::string& folder, const GameEntry& entry, unsigned index,
               std::uint64_t size, const std::string& content = "");

// Parts 0 .. Parts-1 written in full with `fill`, each `lastSize` bytes (games of one part).
void WriteSmallGame(const std::string& folder, const GameEntry& entry, std::size_t lastSize);

// check's text after its Drive section, which describes the machine's own drive here.
std::string AfterDriveSection(const std::string& out);
