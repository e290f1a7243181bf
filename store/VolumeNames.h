// SPDX-License-Identifier: GPL-3.0-or-later
// Names on FAT32 and exFAT: UTF-16 from the directory entries to UTF-8, and names compared
// without regard to case as the file systems compare them. The case folding is the simple
// upper-casing of ASCII and Latin-1 letters, not the volume's own up-case table: names beyond
// Latin-1 match only in the case they are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units);
std::string Latin1ToUtf8(const std::string& bytes);

// True when the two UTF-8 names are the same name to the file system.
bool SameVolumeName(const std::string& a, const std::string& b);

// The names of a path from the root: "DVD/GAME.ISO" gives {"DVD", "GAME.ISO"}; empty parts
// (a leading, doubled or trailing slash) are dropped.
std::vector<std::string> PathNames(const std::string& path);
