// Which record a name shown in the grid stands for.
#pragma once

#include <cstddef>
#include <optional>

#include <wx/string.h>

#include "GameList.h"

// The first entry whose Name bytes are exactly the shown text's bytes, one byte per character
// (so names other tools wrote with bytes above 0x7F match too). Nothing when there is no list,
// no such entry, or the text holds a character no byte can stand for.
std::optional<std::size_t> FindRecordByShownName(const GameList* list, const wxString& name);
