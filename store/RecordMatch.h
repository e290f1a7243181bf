// SPDX-License-Identifier: GPL-3.0-or-later
// Which record a name stands for: the one lookup behind the grid's rows, the command line's
// NAME and OLD, and the store's delete and rename.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "GameList.h"

// The first entry whose Name bytes are the name's own bytes (UTF-8; a command-line word that
// is not UTF-8 gives its very bytes); failing that, the first whose name shows as `name`
// (NameText: one character per byte for a name another tool wrote in Latin-1). Exact bytes
// first, so that a UTF-8 record and a Latin-1 one that show alike can both be named. Nothing
// when no entry matches.
std::optional<std::size_t> FindRecordByShownName(const std::vector<GameEntry>& entries,
                                                 const wxString& name);

// The same over a loaded list; nothing when there is none.
std::optional<std::size_t> FindRecordByShownName(const GameList* list, const wxString& name);
