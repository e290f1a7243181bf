// What a drive folder holds for the tests: list-file bytes and the names of part files, spelled
// out here on their own rather than through the store's name functions, so that a test of those
// functions compares them with something independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameEntry.h"

// A record holding these fields, cut to their sizes, and zero everywhere else.
GameEntry EntryOf(const std::string& name, const std::string& image, std::uint8_t parts,
                  std::uint8_t media);

// The bytes of a list file holding `entries`, in order.
std::string RecordBytes(const std::vector<GameEntry>& entries);

// "ul." + the name's checksum as eight upper-case hex digits + "."
std::string NameStemOf(const std::string& name);

// NameStemOf(name) + boot id + "."
std::string PartStemOf(const std::string& name, const std::string& bootId);

// PartStemOf(name, bootId) + the index as at least two upper-case hex digits.
std::string PartNameOf(const std::string& name, const std::string& bootId, unsigned index);
