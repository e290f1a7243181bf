// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameRecord.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <wx/translation.h>

#include "Text.h"

namespace {

// Every record of a listing passes here, so the characters are looked up without building a
// string for each one.
bool IsForbidden(wxUniChar ch)
{
    static constexpr std::wstring_view Forbidden = L"/\\\"*:<>?|";
    const auto code = ch.GetValue();
    // The first test also catches a zero character, which would end a file name early.
    return code < 0x20 || code == 0x7F ||
           Forbidden.find(static_cast<wchar_t>(code)) != std::wstring_view::npos;
}

} // namespace

std::string NameBytesOf(const wxString& name)
{
    return TextToUtf8(name);
}

std::string RenamedNameBytes(const wxString& newName)
{
    return TextToUtf8Within(newName, MaxRenameBytes);
}

bool BootIdCanNameFile(const wxString& bootId)
{
    for (wxUniChar ch : bootId)
        if (IsForbidden(ch))
            return false;
    // Reached at once for an empty id; BootIdFaultOf is what reports emptiness.
    return true;
}

BootIdFault BootIdFaultOf(const wxString& bootId)
{
    // The first fault found is the one reported: an overlong id that also holds a slash counts as
    // TooLong.
    if (bootId.empty())
        return BootIdFault::Empty;
    if (bootId.length() > MaxBootIdLength)
        return BootIdFault::TooLong;
    if (!BootIdCanNameFile(bootId))
        return BootIdFault::UnnamableCharacter;
    return BootIdFault::None;
}

wxString BootIdProblem(const wxString& bootId)
{
    // Each text cuts the boot id before making it visible: a crafted system.cnf may hold one
    // of any length.
    switch (BootIdFaultOf(bootId)) {
    case BootIdFault::None:
        break;
    case BootIdFault::Empty:
        return _("The boot id in system.cnf is empty.");
    case BootIdFault::TooLong:
        return wxString::Format(_("The boot id \"%s\" in system.cnf is longer than %d characters."),
                                VisibleText(ShortenedText(bootId)), static_cast<int>(MaxBootIdLength));
    case BootIdFault::UnnamableCharacter:
        return wxString::Format(
            _("The boot id \"%s\" in system.cnf holds a character a file name cannot hold."),
            VisibleText(ShortenedText(bootId)));
    }
    // An id without fault ends here, and the empty text tells the caller that it may be used.
    return wxString();
}

GameEntry MakeGameRecord(const std::string& nameBytes, const wxString& bootId, unsigned parts,
                         std::uint8_t media)
{
    GameEntry record;
    // Zeroing supplies the end of shorter texts and the unused Reserved bytes. Texts that fill
    // their field get no zero byte: a 32-byte name, or "ul." with a 12-character boot id, which
    // makes 15. FieldBytes reads both correctly.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.Name, nameBytes.data(), std::min(nameBytes.size(), sizeof record.Name));
    const std::string image = "ul." + TextToLatin1(bootId).value_or(std::string());
    std::memcpy(record.Image, image.data(), std::min(image.size(), sizeof record.Image));
    // The cast keeps only the low eight bits, so the caller must stay within MaxParts: 256 would
    // be stored as 0.
    record.Parts = static_cast<std::uint8_t>(parts);
    record.Media = media;
    // The marker's offset counts from the start of the record, and Reserved begins at 49, so this
    // sets Reserved[4].
    record.Reserved[LoaderMarkerOffset - offsetof(GameEntry, Reserved)] = LoaderMarker;
    return record;
}

bool SameGame(const GameEntry& a, const GameEntry& b)
{
    // Bytes after a field's first zero do not count, and neither do Parts or Media, so a game
    // converted again with another part count still matches its old record.
    return NameBytes(a) == NameBytes(b) && ImageBytes(a) == ImageBytes(b);
}

std::vector<GameEntry> ListWithGame(std::vector<GameEntry> entries, const GameEntry& game)
{
    // The list is the function's own copy, so the caller's stays as it was. Only the first match
    // is updated, and it keeps its place in the order.
    for (GameEntry& entry : entries) {
        if (SameGame(entry, game)) {
            entry.Parts = game.Parts;
            entry.Media = game.Media;
            return entries;
        }
    }
    entries.push_back(game);
    return entries;
}
