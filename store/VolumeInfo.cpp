// SPDX-License-Identifier: GPL-3.0-or-later
#include "VolumeInfo.h"

// Turns a file system kind into the name shown for it; Unknown, or a value outside the
// enumeration, leaves the switch and gives an empty string.
std::string FileSystemName(FileSystemKind kind)
{
    switch (kind) {
    case FileSystemKind::Fat12: return "FAT12";
    case FileSystemKind::Fat16: return "FAT16";
    case FileSystemKind::Fat32: return "FAT32";
    case FileSystemKind::ExFat: return "exFAT";
    case FileSystemKind::Ntfs: return "NTFS";
    case FileSystemKind::Ext2: return "ext2";
    case FileSystemKind::Ext3: return "ext3";
    case FileSystemKind::Ext4: return "ext4";
    case FileSystemKind::Unknown: break;
    }
    return "";
}
