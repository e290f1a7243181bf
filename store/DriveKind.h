// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's file system, as the loader cares about it: it reads games from FAT32 and exFAT
// drives only, and FAT16 or FAT12 are too small for a DVD. Told from statfs (f_type; for FAT the
// cluster count, which vfat reports as f_blocks), from /proc/self/mountinfo for user-space
// file systems ("fuse.fusefat"; "fuseblk" is any block-device FUSE mount) and, for those, from
// udev's record of the device (/run/udev/data/bMAJ:MIN, ID_FS_TYPE).
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

enum class DriveSystem { Fat12, Fat16, Fat32, ExFat, Other, Unknown };

struct DriveKind {
    DriveSystem System = DriveSystem::Unknown;
    wxString Name;      // "FAT32", "exFAT", "ext4", "tmpfs", ...; empty when Unknown
    bool Fuse = false;  // through a user-space program, which is all the copy can see

    bool IsFat() const
    {
        return System == DriveSystem::Fat12 || System == DriveSystem::Fat16 ||
               System == DriveSystem::Fat32;
    }
    bool LoaderReads() const { return System == DriveSystem::Fat32 || System == DriveSystem::ExFat; }
};

// What the system says about a folder's drive; a field it could not say stays empty or 0.
struct DriveFacts {
    std::int64_t Magic = 0;          // statfs f_type
    std::uint64_t Blocks = 0;        // statfs f_blocks: the cluster count on vfat
    std::string MountType;           // mountinfo's file system type: "ext4", "fuse.fusefat", "fuseblk"
    std::string DeviceType;          // udev's ID_FS_TYPE of the mounted device: "vfat", "exfat"
    std::string DeviceVersion;       // udev's ID_FS_VERSION: "FAT32", ...
};

// The kind the facts show.
DriveKind JudgeDrive(const DriveFacts& facts);

// The facts for the folder open as `folderFd`, and the kind they show.
DriveFacts DriveFactsOf(int folderFd);
DriveKind DriveKindOf(int folderFd);

// The line to tell the user before a conversion into a folder the loader cannot read from (or
// that is too small for a DVD); empty for FAT32 and exFAT.
wxString LoaderDriveNote(const DriveKind& kind);

// mountinfo's type for the mount whose device is `major`:`minor`, or "" (the last such line: a
// mount on top hides the ones below). Also the device numbers' text: the third field.
std::string MountTypeOf(const std::string& mountinfo, unsigned major, unsigned minor);

// A value "E:KEY=VALUE" of a udev data file's text, or "".
std::string UdevValue(const std::string& udevData, const std::string& key);
