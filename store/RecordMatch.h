// Which record a name stands for: the one lookup behind the grid's rows, the command line's
// NAME and OLD, and the store's delete and rename.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "GameList.h"

// The first entry whose name shows as `name` (NameText: UTF-8, or one character per byte for
// names other tools wrote); failing that, the first whose Name bytes are the name's own bytes
// (a command-line word that is not UTF-8 names the record of those very bytes). Nothing when
// no entry matches.
std::optional<std::size_t> FindRecordByShownName(const std::vector<GameEntry>& entries,
                                                 const wxString& name);

// The same over a loaded list; nothing when there is none.
std::optional<std::size_t> FindRecordByShownName(const GameList* list, const wxString& name);
