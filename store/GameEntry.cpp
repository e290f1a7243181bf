// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameEntry.h"

#include <algorithm>
#include <cstring>

#include "Text.h"

namespace {

// Both text fields may be filled to their last byte with no zero after it, so the search stops at
// the field's size. A 32-byte name finds no zero and comes back whole.
std::string FieldBytes(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

} // namespace

std::string NameBytes(const GameEntry& entry)
{
    return FieldBytes(entry.Name, sizeof entry.Name);
}

std::string ImageBytes(const GameEntry& entry)
{
    return FieldBytes(entry.Image, sizeof entry.Image);
}

wxString NameText(const GameEntry& entry)
{
    return Utf8OrLatin1ToText(NameBytes(entry));
}

wxString ExactNameText(const GameEntry& entry)
{
    return Utf8ToTextKeepingBytes(NameBytes(entry));
}

wxString ImageText(const GameEntry& entry)
{
    return Latin1ToText(ImageBytes(entry));
}

// Only the leading "ul." is the record's own: a boot id may hold "ul." itself.
wxString BootIdText(const GameEntry& entry)
{
    const wxString image = ImageText(entry);
    wxString bootId;
    // On a match the rest of the text lands in bootId, so "ul.ul.X" gives "ul.X"; an image without
    // the prefix is returned unchanged.
    return image.StartsWith(wxT("ul."), &bootId) ? bootId : image;
}

wxString MediaText(const GameEntry& entry)
{
    switch (entry.Media) {
    case MediaCD: return wxT("CD");
    case MediaDVD: return wxT("DVD");
    default: return wxEmptyString;
    }
}

std::uint8_t MediaCode(GameMedia media)
{
    return media == GameMedia::Cd ? MediaCD : MediaDVD;
}

void SetNameBytes(GameEntry& entry, const std::string& bytes)
{
    // Clearing first leaves no tail of a longer old name behind. At most 31 bytes follow, so the
    // field's last byte stays zero.
    std::memset(entry.Name, 0, sizeof entry.Name);
    std::memcpy(entry.Name, bytes.data(), std::min(bytes.size(), sizeof entry.Name - 1));
}
