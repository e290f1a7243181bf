// SPDX-License-Identifier: GPL-3.0-or-later
// What a drive folder holds for the tests: list-file bytes and the names of part files, spelled
// out here on their own rather than through the store's name functions, so that a test of those
// functions compares them with something independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameEntry.h"

// A record holding these fields, cut to their sizes, and zero everywhere else but `marker`
// in byte 53, where the loader looks for its mark (the conversion writes 0x08).
GameEntry EntryOf(const std::string& name, const std::string& image, std::uint8_t parts,
                  std::uint8_t media, std::uint8_t marker = 0);

// The bytes of a list file holding `entries`, in order.
std::string RecordBytes(const std::vector<GameEntry>& entries);

// "ul." + the name's checksum as eight upper-case hex digits + "."
std::string NameStemOf(const std::string& name);

// NameStemOf(name) + boot id + "."
std::string PartStemOf(const std::string& name, const std::string& bootId);

// PartStemOf(name, bootId) + the index as at least two upper-case hex digits.
std::string PartNameOf(const std::string& name, const std::string& bootId, unsigned index);

// PartNameOf the record's name (its bytes up to the first zero) and boot id (its image
// without the leading "ul.").
std::string PartNameOf(const GameEntry& entry, unsigned index);

// Writes parts 0 .. count-1 of a game into the folder, each `size` bytes of `fill`.
void WriteParts(const std::string& folder, const std::string& name, const std::string& bootId,
                unsigned count, std::size_t size = 1000, char fill = 'p');
