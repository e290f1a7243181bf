// SPDX-License-Identifier: GPL-3.0-or-later
// The boot sector of a FAT12/16/32 file system: its layout, checked against itself and against
// the size of the device that holds it.
#pragma once

#include <cstdint>

#include "DeviceWindow.h"
#include "VolumeInfo.h"

struct FatLayout {
    FileSystemKind Kind = FileSystemKind::Unknown;  // Fat12, Fat16 or Fat32
    std::uint32_t SectorSize = 0;
    std::uint32_t SectorsPerCluster = 0;
    std::uint64_t FatOffset = 0;       // bytes from the volume's start, of the FAT in use
    std::uint64_t FatBytes = 0;        // length of one FAT
    std::uint64_t RootOffset = 0;      // FAT12/16: the fixed root folder
    std::uint64_t RootBytes = 0;
    std::uint64_t DataOffset = 0;      // bytes from the volume's start, of cluster 2
    std::uint32_t ClusterCount = 0;
    std::uint32_t RootCluster = 0;     // FAT32
    std::uint64_t VolumeBytes = 0;
    std::uint32_t VolumeId = 0;
    std::uint32_t BackupSector = 0;    // FAT32, 0 when there is none
};

// True when the sector is laid out as a FAT boot sector at all (jump, signature, a sector size).
bool LooksLikeFatBootSector(const std::uint8_t* sector);

// The layout, or Damaged when the fields are impossible, or Refused when the volume is larger
// than `deviceBytes`.
VolumeResult<FatLayout> ParseFatBootSector(const std::uint8_t* sector, std::uint64_t deviceBytes);
