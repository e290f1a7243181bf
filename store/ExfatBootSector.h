// SPDX-License-Identifier: GPL-3.0-or-later
// The main boot sector of an exFAT file system and the checksum of its boot region.
#pragma once

#include <cstdint>
#include <vector>

#include "DeviceWindow.h"

struct ExfatLayout {
    std::uint32_t SectorSize = 0;
    std::uint64_t ClusterSize = 0;
    std::uint64_t FatOffset = 0;   // bytes from the volume's start, of the FAT in use
    std::uint64_t HeapOffset = 0;  // bytes from the volume's start, of cluster 2
    std::uint32_t ClusterCount = 0;
    std::uint32_t RootCluster = 0;
    std::uint64_t VolumeBytes = 0;
    std::uint32_t VolumeSerial = 0;
};

bool LooksLikeExfatBootSector(const std::uint8_t* sector);

// The layout, or Damaged when the fields are impossible, Refused when the volume is larger than
// `deviceBytes`.
VolumeResult<ExfatLayout> ParseExfatBootSector(const std::uint8_t* sector, std::uint64_t deviceBytes);

// The checksum of a boot region's first eleven sectors (`region`), which the twelfth sector
// repeats.
std::uint32_t ExfatBootChecksum(const std::vector<std::uint8_t>& region);
