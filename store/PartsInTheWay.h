// SPDX-License-Identifier: GPL-3.0-or-later
// A rename whose new part names are taken on the drive. A person thinks in games, not in
// files: the refusal says first which game holds those files, found as the loader finds a
// game's parts (by the checksum of its name and its boot id), or that no game does, and names
// the file only then.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"

// The entry other than entries[self] whose part files start with `stem`.
std::optional<std::size_t> PartStemOwner(const std::vector<GameEntry>& entries, std::size_t self,
                                         const wxString& stem);

// '"<path>" already exists.'
wxString TakenFileText(const wxString& takenPath);

// 'Cannot rename "<old>" to "<new>": the part files of the new name are already on the drive,
// and they belong to the game "<owner>".' (or "to no game" when `owner` is null), then
// '"<path>" already exists.'
wxString PartsInTheWayText(const GameEntry* owner, const wxString& oldName,
                           const wxString& newName, const wxString& takenPath);
