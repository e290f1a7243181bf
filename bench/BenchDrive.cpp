// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchDrive.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "PartFiles.h"

// Builds made-up game records and the files that belong to them. MakeSparseParts takes the file
// names from the record itself, so the name fields must be filled first, as BenchRecord does.
GameEntry BenchRecord(const char* prefix, unsigned index, unsigned parts)
{
    GameEntry entry {};
    char name[32];
    std::snprintf(name, sizeof name, "%.24s %06u", prefix, index % 1000000);
    SetNameBytes(entry, name);
    // Index 12345 gives "ul.SLUS_123.45"; 100,000 wraps round to 000.00.
    std::snprintf(entry.Image, sizeof entry.Image, "ul.SLUS_%03u.%02u", index / 100 % 1000,
                  index % 100);
    entry.Parts = static_cast<std::uint8_t>(parts);
    entry.Media = MediaDVD;
    return entry;
}

bool MakeSparseParts(const std::string& folder, const GameEntry& entry, off_t fullSize,
                     off_t lastSize)
{
    const auto stem = RecordPartStem(entry);
    if (!stem)
        return false;
    for (unsigned part = 0; part < entry.Parts; ++part) {
        const std::string path =
            folder + "/" + std::string(PartFileName(*stem, part).utf8_str());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        // ftruncate sets the length without writing data. With 8 parts, 0 to 6 get fullSize and 7
        // gets lastSize; a single part gets lastSize.
        const bool sized = ::ftruncate(fd, part + 1 < entry.Parts ? fullSize : lastSize) == 0;
        ::close(fd);
        if (!sized)
            return false;
    }
    return true;
}
