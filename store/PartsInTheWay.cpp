// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartsInTheWay.h"

#include <wx/translation.h>

#include "PartFiles.h"
#include "Text.h"

// Entries whose boot id gives no usable stem are passed over. The record being renamed is left
// out, as its own files are not another game's; of several owners, the first in list order is
// returned.
std::optional<std::size_t> PartStemOwner(const std::vector<GameEntry>& entries, std::size_t self,
                                         const wxString& stem)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i != self)
            if (const std::optional<wxString> own = RecordPartStem(entries[i]); own && *own == stem)
                return i;
    return std::nullopt;
}

// Used alone when the refusal already names the game that holds the file, and as the end of
// PartsInTheWayText otherwise.
wxString TakenFileText(const wxString& takenPath)
{
    return wxString::Format(_("\"%s\" already exists."), VisibleText(takenPath));
}

// Names and path are expected raw, since they are made visible here and in TakenFileText. Each
// case has its whole sentence for the translators, rather than one put together from pieces.
wxString PartsInTheWayText(const GameEntry* owner, const wxString& oldName,
                           const wxString& newName, const wxString& takenPath)
{
    const wxString holder =
        owner ? wxString::Format(_("Cannot rename \"%s\" to \"%s\": the part files of the new name "
                                   "are already on the drive, and they belong to the game \"%s\"."),
                                 VisibleText(oldName), VisibleText(newName),
                                 VisibleText(NameText(*owner)))
              : wxString::Format(_("Cannot rename \"%s\" to \"%s\": the part files of the new name "
                                   "are already on the drive, and they belong to no game (they are "
                                   "leftovers)."),
                                 VisibleText(oldName), VisibleText(newName));
    return holder + wxT(" ") + TakenFileText(takenPath);
}
