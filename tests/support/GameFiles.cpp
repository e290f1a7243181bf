// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameNameCrc.h"
#include "TempDir.h"

// Builds list-file records and the part files that belong to them. Records are zeroed first and
// then filled field by field, so their raw memory can be written out as the file's bytes. Part
// names grow in steps, from the name's checksum through the boot id to the part index, and
// WriteParts uses them to create the files.
GameEntry EntryOf(const std::string& name, const std::string& image, std::uint8_t parts,
                  std::uint8_t media, std::uint8_t marker)
{
    GameEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.Name, name.data(), std::min(name.size(), sizeof entry.Name));
    std::memcpy(entry.Image, image.data(), std::min(image.size(), sizeof entry.Image));
    entry.Parts = parts;
    entry.Media = media;
    entry.Reserved[4] = marker;
    return entry;
}

std::string RecordBytes(const std::vector<GameEntry>& entries)
{
    std::string bytes;
    for (const GameEntry& entry : entries)
        bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return bytes;
}

std::string NameStemOf(const std::string& name)
{
    char text[16];
    // The cast matches what %X expects, and the 12 characters with their terminator fit the
    // buffer.
    std::snprintf(text, sizeof text, "ul.%08X.", static_cast<unsigned>(GameNameCrc(name)));
    return text;
}

std::string PartStemOf(const std::string& name, const std::string& bootId)
{
    return NameStemOf(name) + bootId + ".";
}

std::string PartNameOf(const std::string& name, const std::string& bootId, unsigned index)
{
    char suffix[16];
    // Index 10 gives "0A"; from 256 on the suffix grows to three digits.
    std::snprintf(suffix, sizeof suffix, "%02X", index);
    return PartStemOf(name, bootId) + suffix;
}

std::string PartNameOf(const GameEntry& entry, unsigned index)
{
    // A name that fills its field has no terminating zero, so the length is bounded by the field
    // size.
    const std::string name(entry.Name, strnlen(entry.Name, sizeof entry.Name));
    std::string image(entry.Image, strnlen(entry.Image, sizeof entry.Image));
    // NameStemOf puts its own "ul." in front, so the prefix is dropped here. Only a match at
    // position 0 counts.
    if (image.rfind("ul.", 0) == 0)
        image.erase(0, 3);
    return PartNameOf(name, image, index);
}

void WriteParts(const std::string& folder, const std::string& name, const std::string& bootId,
                unsigned count, std::size_t size, char fill)
{
    for (unsigned i = 0; i < count; ++i)
        WriteBytes(folder + "/" + PartNameOf(name, bootId, i), std::string(size, fill));
}
