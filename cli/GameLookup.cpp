#include "GameLookup.h"

#include <wx/translation.h>

#include "Terminal.h"
#include "DriveAccess.h"
#include "RecordMatch.h"
#include "Text.h"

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
    const auto index = FindRecordByShownName(list, typedName);
    if (!index) {
        ReportError(NoGameText(typedName, folder));
        return nullptr;
    }
    return &list->Entries[*index];
}
