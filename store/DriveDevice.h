// SPDX-License-Identifier: GPL-3.0-or-later
// Which device holds a folder's file system, as the system tells it: for a kernel mount the
// folder's device numbers (/sys/dev/block), for a block-device FUSE mount the mount's source.
// fusefat names no device ("fusefat" is its source), so there it cannot be learned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One line of /proc/self/mountinfo.
struct MountEntry {
    std::string Root;        // the mount's root within its file system ("/" mostly)
    std::string MountPoint;
    std::string Options;     // the mount's own options ("rw,nosuid,...")
    std::string Type;        // "ext4", "fuseblk", "fuse.fusefat"
    std::string Source;      // "/dev/sdb1", "/dev/loop0", "fusefat"
    std::string SuperOptions;

    bool HasOption(const std::string& option) const;  // in either list
};

// The last line of `mountinfo` for `major`:`minor` (a mount on top hides the ones below).
std::optional<MountEntry> MountEntryOf(const std::string& mountinfo, unsigned major, unsigned minor);

struct DriveDevice {
    std::string Path;   // the file system's device; "" when it cannot be learned
    std::string Disk;   // the whole disk the partition is on; Path when it is not a partition
    std::optional<std::uint64_t> PartitionStart;  // in bytes, when Path is a partition
    std::optional<bool> Removable;
    // Why Path cannot be learned: a FUSE program that names no device (Program says which),
    // a file system on no block device (tmpfs), a folder the system says nothing about.
    enum class Unlearned { No, FuseProgram, NoBlockDevice, NoMount } Why = Unlearned::No;
    std::string Program;  // the FUSE program, or the file system type without a device
    std::optional<MountEntry> Mount;
};

// What the system says about the device of the folder open as `folderFd`.
DriveDevice FindDriveDevice(int folderFd);

// The disk, partition start and removable flag sysfs gives for the block device `path`.
void AddDiskFacts(DriveDevice& device);

// The path of `folderFd`'s folder inside its mounted file system ("" for the file system's
// root, "GAMES/PS2" below it); nothing when it cannot be told.
std::optional<std::string> FolderInFileSystem(int folderFd, const MountEntry& mount);
