// SPDX-License-Identifier: GPL-3.0-or-later
// What a file system's boot sector says about it, as a drive check reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VolumeError.h"

enum class FileSystemKind { Unknown, Fat12, Fat16, Fat32, ExFat, Ntfs, Ext2, Ext3, Ext4 };

// "FAT32", "exFAT", "ext4", ...; "" for Unknown.
std::string FileSystemName(FileSystemKind kind);

struct VolumeInfo {
    FileSystemKind Kind = FileSystemKind::Unknown;
    std::uint64_t Start = 0;       // bytes from the start of the device
    std::uint64_t Size = 0;        // the file system's own length in bytes (FAT and exFAT)
    std::uint32_t SectorSize = 0;  // logical sector size the file system is laid out in
    std::uint64_t ClusterSize = 0;
    std::uint32_t ClusterCount = 0;
    std::uint32_t VolumeId = 0;    // FAT's volume id, exFAT's volume serial number
    // FAT32: the backup boot sector equals the boot sector; exFAT: the backup boot region's first
    // sector equals the main one's. Unset where there is none.
    std::optional<bool> BackupBootMatches;
    // Set when the boot sector is that of a FAT or exFAT file system but cannot be used:
    // Damaged, or Refused when the file system is larger than the device (cut short).
    std::optional<VolumeError> Problem;
};
