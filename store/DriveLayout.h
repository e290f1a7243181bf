// SPDX-License-Identifier: GPL-3.0-or-later
// A whole disk (or an image of one) as a drive check sees it: its partition table, what file
// system each partition holds, and which of them is the FAT32 or exFAT one that holds the
// folder's file system. A file system written over the whole disk has the table "none".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PartitionTable.h"
#include "VolumeInfo.h"

struct DriveLayout {
    std::uint64_t DiskSize = 0;
    std::uint32_t SectorSize = 0;
    PartitionTable Table;
    // In the table's order; for "none" the one file system on the whole disk.
    std::vector<VolumeInfo> Volumes;
    // Which of Volumes holds the folder's file system; unset when there is no FAT32 or exFAT
    // one, or several that the volume id does not tell apart (Unchosen says which).
    std::optional<std::size_t> Chosen;
    std::string Unchosen;
};

// `mountedVolumeId` is the mounted file system's volume id where the system tells it; it
// decides between several FAT32/exFAT partitions.
VolumeResult<DriveLayout> ReadDriveLayout(int fd, std::optional<std::uint32_t> mountedVolumeId = std::nullopt);
