#include "GameLookup.h"

#include <wx/translation.h>

#include "Terminal.h"
#include "DriveAccess.h"
#include "Text.h"

namespace {

std::optional<std::size_t> FindBytes(const GameList& list, const std::string& bytes)
{
    for (std::size_t i = 0; i < list.Entries.size(); ++i)
        if (NameBytes(list.Entries[i]) == bytes)
            return i;
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> FindGameIndex(const GameList& list, const wxString& typedName)
{
    if (auto index = FindBytes(list, Utf8(typedName)))
        return index;
    if (auto bytes = TextToLatin1(typedName))
        return FindBytes(list, *bytes);
    return std::nullopt;
}

wxString StoreName(const GameEntry& entry)
{
    return NameText(entry);
}

wxString NoGameText(const wxString& typedName, const wxString& folder)
{
    return wxString::Format(_("no game named %s in %s"), Quoted(typedName), Quoted(folder));
}

const GameEntry* OpenNamedGame(zandrelProcess& process, const wxString& folder,
                               const wxString& typedName)
{
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return nullptr;
    const auto index = FindGameIndex(*list, typedName);
    if (!index) {
        ReportError(NoGameText(typedName, folder));
        return nullptr;
    }
    return &list->Entries[*index];
}
