// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder on the disk under /var/tmp, whatever TMPDIR says: a user's image lives on the
// disk, apart from the tmpfs or stick its parts go to. Removed with everything in it.
#pragma once

#include <cstdint>
#include <string>

#include "TempDir.h"

class DiskFolder : public TempDir {
public:
    DiskFolder() : TempDir("/var/tmp") {}
};

// Bytes no two places of which look alike over a short stretch, so a misplaced block shows.
inline std::string NoisyBytes(std::size_t size, std::uint32_t seed = 0x2545F491u)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
