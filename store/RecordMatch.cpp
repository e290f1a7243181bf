#include "RecordMatch.h"

#include "Text.h"

std::optional<std::size_t> FindRecordByShownName(const GameList* list, const wxString& name)
{
    const auto bytes = TextToLatin1(name);
    if (!list || !bytes)
        return std::nullopt;
    for (std::size_t i = 0; i < list->Entries.size(); ++i)
        if (NameBytes(list->Entries[i]) == *bytes)
            return i;
    return std::nullopt;
}
