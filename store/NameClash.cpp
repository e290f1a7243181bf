// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameClash.h"

#include <wx/translation.h>

#include "PartFiles.h"
#include "Text.h"

bool HasName(const GameEntry& entry, const std::string& nameBytes)
{
    // Different bytes can show as the same text, such as an accented letter in Latin-1 and in
    // UTF-8, so both forms are compared.
    return NameBytes(entry) == nameBytes || NameText(entry) == Utf8OrLatin1ToText(nameBytes);
}

wxString NameTakenText(const std::string& nameBytes)
{
    return wxString::Format(_("A game named \"%s\" is already on the drive."),
                            VisibleText(Utf8OrLatin1ToText(nameBytes)));
}

wxString RenameClash(const std::vector<GameEntry>& entries, std::size_t self,
                     const std::string& nameBytes)
{
    // The entry at self is skipped, so giving a game its present name again is no clash with
    // itself.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i != self && HasName(entries[i], nameBytes))
            return NameTakenText(nameBytes);
    return wxString();
}

wxString AddClash(const std::vector<GameEntry>& entries, const GameEntry& game)
{
    const std::string nameBytes = NameBytes(game);
    // An entry with the same name and the same image passes, as the same game added again.
    for (const GameEntry& entry : entries)
        if (HasName(entry, nameBytes) && ImageBytes(entry) != ImageBytes(game))
            return NameTakenText(nameBytes);
    // Another name of the same checksum on the same disc: the new parts would replace that
    // game's, and both records would name them.
    const std::optional<wxString> stem = RecordPartStem(game);
    // Without a stem for the new game nothing is compared. Entries with the same name bytes are
    // skipped too: the loop above let them through as this very game, whose stem may match.
    for (const GameEntry& entry : entries)
        if (stem && NameBytes(entry) != nameBytes && RecordPartStem(entry) == stem)
            return wxString::Format(
                _("Cannot add \"%s\": its part files would have the names of the part files of "
                  "the game \"%s\" (both names have the same checksum). Choose another name."),
                VisibleText(NameText(game)), VisibleText(NameText(entry)));
    return wxString();
}
