// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-disk images made with sfdisk, with FAT32 (mkfs.fat) and ext4 (mkfs.ext4) partitions
// written into them: the table, the partitions' facts and the chosen file system.
#include <fcntl.h>

#include <ostream>

#include <gtest/gtest.h>

#include "DriveLayout.h"
#include "UniqueFd.h"
#include "Volume.h"
#include "VolumeImages.h"

namespace {

// Builds an 80 MiB disk image for each DiskCase, reads it back with ReadDriveLayout and compares
// the table, the partitions and the chosen volume with the case. The table is written first, then
// each file system is made in a file of its own and copied into its partition, and only then is
// the layout read. Where a volume is chosen, it is opened and a file copied into it is compared
// byte for byte. A last test corrupts single bytes of a GPT and expects the layout to be refused.
struct DiskCase {
    const char* Label;
    const char* Table;       // sfdisk's script; "" writes the file system over the whole disk
    const char* Kind;
    std::vector<const char*> Systems;  // per partition: "vfat ID" (mkfs.fat -i ID), "ext4", "-"
    // Volume ID of the FAT32 that is mounted, if known; it settles which volume is meant when
    // several would do.
    std::optional<std::uint32_t> MountedId;
    // Index into the layout's volumes, counted from 0; empty means none may be chosen and a reason
    // has to be given.
    std::optional<std::size_t> Chosen;
    bool FirstActive;
    const char* FirstType;
};

void PrintTo(const DiskCase& c, std::ostream* out)
{
    *out << c.Label;
}

class Disks : public ::testing::TestWithParam<DiskCase> {};

TEST_P(Disks, GiveTheTablePartitionsAndTheFolderSystem)
{
    const DiskCase c = GetParam();
    const std::string missing = MissingTools({"sfdisk", "mkfs.fat", "mkfs.ext4", "mcopy"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TempDir dir;
    const std::string disk = dir.File("disk.img");
    ASSERT_EQ(Shell("truncate -s 80M " + disk).Status, 0);
    // An empty script means no table at all, so sfdisk must not run.
    if (*c.Table) {
        ASSERT_EQ(Shell("printf '" + std::string(c.Table) + "' | sfdisk -q " + disk).Status, 0);
    }
    UniqueFd fd(::open(disk.c_str(), O_RDWR | O_CLOEXEC));
    // Without a table, one partition at offset 0 covers all 80 MiB, so the loop below can fill the
    // whole disk as it fills any partition.
    std::vector<Partition> parts{Partition{1, 0, 80u << 20, "", 0, false, 0}};
    if (*c.Table) {
        // The offsets and sizes used for writing come from the table reader itself; the start of
        // the first partition is checked against a fixed value further down.
        VolumeResult<PartitionTable> table = ReadPartitionTable(DeviceWindow(fd.Get(), 0, 80u << 20), 512);
        ASSERT_TRUE(table.Ok()) << table.Error().Reason;
        parts = table.Value().Partitions;
    }
    ASSERT_EQ(parts.size(), c.Systems.size());
    // Each file system is made in a separate file of exactly the partition's size, because the
    // mkfs tools work on a whole file.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string system = c.Systems[i];
        const std::string part = dir.File("part" + std::to_string(i));
        const std::string size = std::to_string(parts[i].Size);
        std::string make = "truncate -s " + size + " " + part + " && ";
        // "vfat 11112222" is matched by its prefix, and substr(5) leaves the ID for mkfs.fat.
        // One-sector clusters let a partition of 73728 sectors (36 MiB) reach the 65525 clusters
        // that FAT32 needs. A "-" partition gets no file system: it is the extended one, and the
        // logical partition lies inside it.
        if (system.rfind("vfat", 0) == 0)
            make += "mkfs.fat -F 32 -S 512 -s 1 -i " + system.substr(5) + " " + part + " && mcopy -i " + part +
                    " /etc/hostname ::/ul.cfg";
        else if (system == "ext4")
            make += "mkfs.ext4 -q " + part;
        else
            continue;
        // seek_bytes makes dd take the start as a byte offset although the block size is 1 MiB,
        // and notrunc keeps the table and the other partitions in place.
        ASSERT_EQ(Shell(make + " && dd if=" + part + " of=" + disk + " bs=1M seek=" + std::to_string(parts[i].Start) +
                        " oflag=seek_bytes conv=notrunc status=none").Status, 0)
            << system;
    }
    VolumeResult<DriveLayout> layout = ReadDriveLayout(fd.Get(), c.MountedId);
    ASSERT_TRUE(layout.Ok()) << layout.Error().Reason;
    const DriveLayout& drive = layout.Value();
    EXPECT_EQ(drive.Table.Kind, c.Kind);
    EXPECT_EQ(drive.DiskSize, 80u << 20);
    ASSERT_EQ(drive.Volumes.size(), c.Systems.size());
    EXPECT_EQ(drive.Chosen, c.Chosen) << drive.Unchosen;
    if (*c.Table) {
        const Partition& first = drive.Table.Partitions.front();
        EXPECT_EQ(first.Number, 1);
        // Every script puts its first partition at sector 2048, and 2048 x 512 bytes is 1 MiB.
        EXPECT_EQ(first.Start, 1u << 20);
        EXPECT_EQ(first.Alignment, 1u << 20);
        EXPECT_EQ(first.Active, c.FirstActive);
        EXPECT_EQ(first.TypeId, c.FirstType);
    }
    for (std::size_t i = 0; i < drive.Volumes.size(); ++i)
        if (std::string(c.Systems[i]) == "ext4") {
            EXPECT_EQ(FileSystemName(drive.Volumes[i].Kind), "ext4");
        }
    // An undecided layout must say why, and there is no volume left to open.
    if (!drive.Chosen) {
        EXPECT_FALSE(drive.Unchosen.empty());
        return;
    }
    // The chosen volume opens, and its file's cluster holds what was copied there.
    const VolumeInfo& info = drive.Volumes[*drive.Chosen];
    EXPECT_EQ(info.Kind, FileSystemKind::Fat32);
    VolumeResult<std::unique_ptr<Volume>> fs = OpenVolume(DeviceWindow(fd.Get(), info.Start, info.Size));
    ASSERT_TRUE(fs.Ok()) << fs.Error().Reason;
    VolumeResult<VolumeEntry> list = fs.Value()->Find("UL.CFG");
    ASSERT_TRUE(list.Ok()) << list.Error().Reason;
    ASSERT_EQ(list.Value().Runs.size(), 1u);
    EXPECT_EQ(BytesOfRuns(disk, {{list.Value().Runs[0].DeviceOffset, list.Value().Size}}, list.Value().Size),
              ReadBytes("/etc/hostname"));
}

// A lone FAT32 is chosen without a mounted ID, even behind an ext4 partition (index 1) or as a
// logical partition. With two of them, the ID BBBB0002 picks the second; without an ID neither is
// picked. The second of the pair starts at 75776, which is 2048 + 73728, right behind the first.
INSTANTIATE_TEST_SUITE_P(
    Store, Disks,
    ::testing::Values(
        DiskCase{"MbrActive", "label: dos\\nstart=2048, size=73728, type=c, bootable\\n", "dos", {"vfat 11112222"}, {}, 0, true, "0x0c"},
        DiskCase{"MbrInactive", "label: dos\\nstart=2048, size=73728, type=c\\n", "dos", {"vfat 11112222"}, {}, 0, false, "0x0c"},
        DiskCase{"Gpt", "label: gpt\\nstart=2048, size=73728, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\\n", "gpt",
                 {"vfat 11112222"}, {}, 0, false, "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7"},
        DiskCase{"WholeDisk", "", "none", {"vfat 11112222"}, {}, 0, false, ""},
        DiskCase{"Ext4BeforeFat32", "label: dos\\nstart=2048, size=16384, type=83\\nstart=18432, size=73728, type=c\\n",
                 "dos", {"ext4", "vfat 11112222"}, {}, 1, false, "0x83"},
        DiskCase{"OnlyExt4", "label: dos\\nstart=2048, size=16384, type=83\\n", "dos", {"ext4"}, {}, {}, false, "0x83"},
        DiskCase{"TwoFat32ToldByTheMountedId",
                 "label: dos\\nstart=2048, size=73728, type=c\\nstart=75776, size=73728, type=c\\n", "dos",
                 {"vfat AAAA0001", "vfat BBBB0002"}, 0xBBBB0002u, 1, false, "0x0c"},
        DiskCase{"TwoFat32Untold", "label: dos\\nstart=2048, size=73728, type=c\\nstart=75776, size=73728, type=c\\n",
                 "dos", {"vfat AAAA0001", "vfat BBBB0002"}, {}, {}, false, "0x0c"},
        DiskCase{"LogicalFat32", "label: dos\\nstart=2048, size=90112, type=5\\nstart=4096, size=73728, type=c\\n",
                 "dos", {"-", "vfat 11112222"}, {}, 1, false, "0x05"}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.Label); });

} // namespace

TEST(DriveLayout, AGptWhoseHeaderOrArrayFailsItsChecksumIsDamaged)
{
    const std::string missing = MissingTools({"sfdisk"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    // Byte 536 lies in the header, which fills the second sector, and byte 1034 in the entry
    // array, which starts at the third. Header and array have separate checksums, so each needs
    // its own damaged image, made afresh in each round.
    for (const int at : {512 + 24, 1024 + 10}) {  // the header's own LBA; the first entry's type
        TempDir dir;
        const std::string disk = dir.File("disk.img");
        ASSERT_EQ(Shell("truncate -s 4M " + disk + " && printf 'label: gpt\\nstart=2048, size=2048\\n' | sfdisk -q " +
                        disk + " && printf '\\377' | dd of=" + disk + " bs=1 seek=" + std::to_string(at) +
                        " conv=notrunc status=none").Status, 0);
        UniqueFd fd(::open(disk.c_str(), O_RDONLY | O_CLOEXEC));
        VolumeResult<DriveLayout> layout = ReadDriveLayout(fd.Get());
        ASSERT_FALSE(layout.Ok());
        EXPECT_EQ(layout.Error().What, VolumeError::Kind::Damaged);
        EXPECT_NE(layout.Error().Reason.find("checksum does not match"), std::string::npos) << layout.Error().Reason;
    }
}
