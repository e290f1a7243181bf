// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameLookup.h"

#include <wx/translation.h>

#include "Terminal.h"
#include "DriveAccess.h"
#include "Text.h"

wxString NoGameText(const wxString& typedName, const wxString& folder)
{
    return wxString::Format(_("no game named %s in %s"), Quoted(typedName), Quoted(folder));
}

wxString BootIdHint()
{
    return _("give --boot-id ID to name one");
}

const GameEntry* OpenNamedGame(zandrelProcess& process, const wxString& folder,
                               const RecordPick& pick)
{
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return nullptr;
    std::size_t index = 0;
    const Outcome found = pick.Find(list->Entries, index);
    // A missing game gets the typed name and folder; any other failure keeps the pick's own text
    // and adds the --boot-id hint.
    if (found.Result == Outcome::Kind::NotFound) {
        ReportError(NoGameText(pick.ShownName(), folder));
        return nullptr;
    }
    if (!found.Ok()) {
        ReportError(found.Error + wxT(" ") + BootIdHint());
        return nullptr;
    }
    // The result points into the list loaded into `process`, so it must not be used after that
    // list is replaced or the process is gone.
    return &list->Entries[index];
}
