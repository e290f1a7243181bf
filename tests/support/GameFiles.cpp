#include "GameFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameNameCrc.h"

GameEntry EntryOf(const std::string& name, const std::string& image, std::uint8_t parts,
                  std::uint8_t media)
{
    GameEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.Name, name.data(), std::min(name.size(), sizeof entry.Name));
    std::memcpy(entry.Image, image.data(), std::min(image.size(), sizeof entry.Image));
    entry.Parts = parts;
    entry.Media = media;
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
    std::snprintf(suffix, sizeof suffix, "%02X", index);
    return PartStemOf(name, bootId) + suffix;
}
