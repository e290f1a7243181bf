// SPDX-License-Identifier: GPL-3.0-or-later
// The disc kind a game is recorded with. Its names "DVD" and "CD" are the loader's own words:
// they are shown and typed as they are, in every language.
#pragma once

#include <optional>

#include <wx/string.h>

enum class GameMedia { Dvd, Cd };

// "DVD" or "CD".
wxString MediaName(GameMedia media);

// The media of that name in any case ("cd", "Dvd"); none for every other text.
std::optional<GameMedia> MediaNamed(const wxString& text);
