// SPDX-License-Identifier: GPL-3.0-or-later
// Two games of one name on a drive: the loader's screen cannot tell them apart, nor can a typed
// name. A rename or an add that would make such a pair is refused before anything changes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"

// Whether `entry` has the name: its bytes, or how it shows.
bool HasName(const GameEntry& entry, const std::string& nameBytes);

// "A game named "X" is already on the drive."
wxString NameTakenText(const std::string& nameBytes);

// The refusal of a rename of entries[self] to `nameBytes` when another entry has that name
// (its bytes, or how it shows); empty when the name is free.
wxString RenameClash(const std::vector<GameEntry>& entries, std::size_t self,
                     const std::string& nameBytes);

// The refusal of an add of `game` when an entry of another boot id has its name, or when an
// entry of another name would have its part file names; the same game again (same name, same
// Image) replaces its record and is no clash.
wxString AddClash(const std::vector<GameEntry>& entries, const GameEntry& game);
