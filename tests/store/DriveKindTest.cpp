// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's file system as the loader cares about it, from what statfs, mountinfo and udev say.
#include <fcntl.h>
#include <sys/vfs.h>

#include <gtest/gtest.h>

#include "DriveKind.h"
#include "UniqueFd.h"

namespace {

// Feeds written-out facts, mount tables and udev records to the code that judges a drive, and
// checks the system, the display name and the FUSE flag that come back. Each KindCase goes through
// JudgeDrive alone, so the table needs no real drive. Later tests hand judged drives on to
// LoaderDriveNote and run the two text parsers on literal strings. Only the last test asks the
// running system, through an open folder, and it skips itself where that folder is not on tmpfs.
struct KindCase {
    const char* Label;
    DriveFacts Facts;
    DriveSystem System;
    const char* Name;
    bool Fuse;
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
void PrintTo(const KindCase& value, std::ostream* out)
{
    *out << value.Label;
}

class DriveKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DriveKinds, AreToldFromTheFacts)
{
    const KindCase c = GetParam();
    const DriveKind kind = JudgeDrive(c.Facts);
    EXPECT_EQ(kind.System, c.System);
    EXPECT_EQ(kind.Name.utf8_string(), c.Name);
    EXPECT_EQ(kind.Fuse, c.Fuse);
}

// The FAT rows sit on both sides of the limits: 4084 clusters is still FAT12 and 4085 is FAT16,
// 65524 is still FAT16 and 65525 is FAT32. The FUSE rows share one magic number and a block count
// of 0, so only the mount type or the udev strings can tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Store, DriveKinds,
    ::testing::Values(
        // vfat reports its cluster count as f_blocks.
        KindCase{"Fat12", {0x4D44, 4084, "vfat", "", ""}, DriveSystem::Fat12, "FAT12", false},
        KindCase{"Fat16", {0x4D44, 4085, "vfat", "", ""}, DriveSystem::Fat16, "FAT16", false},
        KindCase{"Fat16Largest", {0x4D44, 65524, "vfat", "", ""}, DriveSystem::Fat16, "FAT16", false},
        KindCase{"Fat32", {0x4D44, 65525, "vfat", "", ""}, DriveSystem::Fat32, "FAT32", false},
        KindCase{"ExFat", {0x2011BAB0, 100, "exfat", "", ""}, DriveSystem::ExFat, "exFAT", false},
        KindCase{"Ext4", {0xEF53, 100, "ext4", "", ""}, DriveSystem::Other, "ext4", false},
        KindCase{"ExtWithoutMountinfo", {0xEF53, 100, "", "", ""}, DriveSystem::Other, "ext2/3/4", false},
        KindCase{"Fusefat", {0x65735546, 0, "fuse.fusefat", "", ""}, DriveSystem::Fat32, "FAT32", true},
        KindCase{"FuseblkExFat", {0x65735546, 0, "fuseblk", "exfat", ""}, DriveSystem::ExFat, "exFAT", true},
        KindCase{"FuseblkNtfs", {0x65735546, 0, "fuseblk", "ntfs", ""}, DriveSystem::Other, "NTFS", true},
        KindCase{"FuseblkFat16", {0x65735546, 0, "fuseblk", "vfat", "FAT16"}, DriveSystem::Fat16, "FAT16", true},
        // Never "fuseblk": that names no file system.
        KindCase{"FuseblkUntold", {0x65735546, 0, "fuseblk", "", ""}, DriveSystem::Unknown, "", true},
        KindCase{"NothingKnown", {0, 0, "", "", ""}, DriveSystem::Unknown, "", false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.Label); });

TEST(DriveKind, NoteNamesTheFileSystemOnlyWhereTheLoaderCannotReadIt)
{
    // 70000 clusters is above the 65525 where FAT32 begins, so this drive gets no note.
    EXPECT_EQ(LoaderDriveNote(JudgeDrive({0x4D44, 70000, "vfat", "", ""})), wxString());
    EXPECT_EQ(LoaderDriveNote(JudgeDrive({0x2011BAB0, 0, "exfat", "", ""})), wxString());
    EXPECT_EQ(LoaderDriveNote(JudgeDrive({0xEF53, 0, "ext4", "", ""})).utf8_string(),
              "The loader reads games from FAT32 and exFAT drives; this folder is on ext4.");
    // 5000 clusters lies between 4085 and 65524, so the drive is judged FAT16, which earns a
    // second sentence besides the usual one.
    EXPECT_EQ(LoaderDriveNote(JudgeDrive({0x4D44, 5000, "vfat", "", ""})).utf8_string(),
              "The loader reads games from FAT32 and exFAT drives; this folder is on FAT16. "
              "FAT16 is too small for a DVD.");
    EXPECT_EQ(LoaderDriveNote(JudgeDrive({0x65735546, 0, "fuseblk", "", ""})).utf8_string(),
              "The loader reads games from FAT32 and exFAT drives; zandrel could not tell the "
              "drive's file system.");
}

TEST(DriveKind, MountinfoGivesTheTypeOfTheTopMountOfTheDevice)
{
    // Device 8:17 is mounted twice on the same folder, and the later line, the mount on top, has
    // to win: vfat, not fuseblk. Some lines carry optional fields such as "shared:12" before the
    // lone dash, so the type cannot be taken from a fixed column.
    const std::string mountinfo =
        "32 2 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "50 32 0:44 / /media/usb rw,nosuid shared:12 - fuse.fusefat fusefat rw,user_id=0\n"
        "51 32 8:17 / /media/stick rw,relatime - fuseblk /dev/sdb1 rw\n"
        "52 32 8:17 / /media/stick rw,relatime master:3 - vfat /dev/sdb1 rw\n";
    EXPECT_EQ(MountTypeOf(mountinfo, 0, 44), "fuse.fusefat");
    EXPECT_EQ(MountTypeOf(mountinfo, 8, 17), "vfat");
    EXPECT_EQ(MountTypeOf(mountinfo, 254, 0), "ext4");
    // 8:1 is a prefix of 8:17 and must not match it; a device that is not listed gives an empty
    // type.
    EXPECT_EQ(MountTypeOf(mountinfo, 8, 1), "");
}

TEST(DriveKind, UdevDataGivesTheDevicesFileSystem)
{
    // Properties are the lines that begin with "E:"; the "S:" line names a link. A key that is
    // absent gives an empty string.
    const std::string data = "S:disk/by-uuid/1234-ABCD\nE:ID_FS_VERSION=FAT32\nE:ID_FS_TYPE=vfat\n";
    EXPECT_EQ(UdevValue(data, "ID_FS_TYPE"), "vfat");
    EXPECT_EQ(UdevValue(data, "ID_FS_VERSION"), "FAT32");
    EXPECT_EQ(UdevValue(data, "ID_FS_LABEL"), "");
}

TEST(DriveKind, AMemoryFolderIsToldByItsMountType)
{
    UniqueFd shm(::open("/dev/shm", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct statfs info {};
    // The order matters: fstatfs runs only on an open descriptor, and f_type is read only once
    // fstatfs has filled it.
    if (!shm.IsOpen() || ::fstatfs(shm.Get(), &info) != 0 || info.f_type != 0x01021994)
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    const DriveKind kind = DriveKindOf(shm.Get());
    EXPECT_EQ(kind.System, DriveSystem::Other);
    EXPECT_EQ(kind.Name.utf8_string(), "tmpfs");
}

} // namespace
