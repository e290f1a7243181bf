// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixtures.h"

#include <sys/stat.h>

#include "TempDir.h"

// Builds game records with recognisable reserved bytes, writes record lists as a folder's ul.cfg,
// and reads a file's mode back for comparison.
GameEntry MakeEntry(const std::string& name, const std::string& image, std::uint8_t parts,
                    std::uint8_t media, std::uint8_t seed)
{
    GameEntry entry = EntryOf(name, image, parts, media);
    for (std::size_t i = 0; i < sizeof entry.Reserved; ++i)
        entry.Reserved[i] = static_cast<std::uint8_t>(seed + i);
    return entry;
}

void WriteList(const std::string& folder, const std::vector<GameEntry>& entries)
{
    WriteBytes(folder + "/ul.cfg", RecordBytes(entries));
}

unsigned FileMode(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return ~0u;
    // The mask drops the file type but keeps set-id and sticky bits, so no real mode equals ~0u.
    return status.st_mode & 07777;
}
