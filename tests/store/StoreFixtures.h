// SPDX-License-Identifier: GPL-3.0-or-later
// Records, list files and file modes for the storage tests; part files (GameFiles.h) and
// small file systems (Tmpfs.h) come from tests/support.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameEntry.h"
#include "GameFiles.h"
#include "Tmpfs.h"

// A record with the given fields; Reserved holds `seed`, seed+1, ... so rewrites show it kept.
GameEntry MakeEntry(const std::string& name, const std::string& image, std::uint8_t parts,
                    std::uint8_t media = MediaDVD, std::uint8_t seed = 0x40);

void WriteList(const std::string& folder, const std::vector<GameEntry>& entries);

unsigned FileMode(const std::string& path);  // permission bits, or ~0u when missing
