// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordMatch.h"

#include "Text.h"

std::optional<std::size_t> FindRecordByShownName(const std::vector<GameEntry>& entries,
                                                 const wxString& name)
{
    const std::string bytes = TextToUtf8(name);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (NameBytes(entries[i]) == bytes)
            return i;
    // Starts only once the whole list has no exact match: a record with the very bytes at index 5
    // wins over a look-alike at index 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (NameText(entries[i]) == name)
            return i;
    return std::nullopt;
}

// Takes a pointer so that callers need no check for an absent list.
std::optional<std::size_t> FindRecordByShownName(const GameList* list, const wxString& name)
{
    if (!list)
        return std::nullopt;
    return FindRecordByShownName(list->Entries, name);
}
