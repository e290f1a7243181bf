// SPDX-License-Identifier: GPL-3.0-or-later
// Every part's space reserved after the plan and before the first copy, called the way the part
// writer calls it: in full on the disk while the files are still empty; memory file systems and
// one without fallocate used unreserved; a disk without room fails before any copy.
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DiskFolder.h"
#include "DriveFolder.h"
#include "DriveSpace.h"
#include "HeldImage.h"
#include "PartWriter.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

wxString Wide(const std::string& path)
{
    return wxString::FromUTF8(path);
}

struct FileSpace {
    std::int64_t Size = -1;
    std::int64_t Allocated = -1;  // bytes of the blocks the file holds
};

FileSpace SpaceOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_blocks) * 512};
}

// A folder that is a file system of its own, mounted for the test and unmounted after it
// (root only): a tmpfs of `size`, a ramfs (which has no fallocate), or an ext4 of `size` made in
// an image file, a disk that reserves space and fills up.
class MountedFolder {
public:
    MountedFolder(const std::string& type, const std::string& size)
    {
        if (::geteuid() != 0) {
            Missing_ = "only root can mount a file system of its own";
            return;
        }
        std::string source = "zandrel-test", options;
        if (type == "tmpfs")
            options = " -o size=" + size;
        if (type == "ext4") {
            source = Dir_.File("disk.img");
            options = " -o loop";
            if (RunCommand("truncate -s " + size + " " + ShellQuote(source) +
                           " && mkfs.ext4 -q -F -O ^has_journal " + ShellQuote(source) +
                           " >/dev/null 2>&1") != 0) {
                Missing_ = "mkfs.ext4 could not make an ext4 image";
                return;
            }
        }
        const std::string said = Dir_.File("mount.err");
        Mounted_ = RunCommand("mkdir -p " + ShellQuote(MountPoint()) + " && mount -t " + type +
                              options + " " + ShellQuote(source) + " " + ShellQuote(MountPoint()) +
                              " 2>" + ShellQuote(said)) == 0;
        if (!Mounted_)
            Missing_ = "mount -t " + type + " failed here, as root: " + FirstLine(said);
        // ext4 keeps lost+found in its root; the parts go into a folder of their own.
        if (Mounted_)
            RunCommand("mkdir " + ShellQuote(Path()));
    }
    ~MountedFolder()
    {
        if (Mounted_)
            RunCommand("umount " + ShellQuote(MountPoint()));
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool Mounted() const { return Mounted_; }
    // Why there is no file system, when there is none.
    const std::string& Missing() const { return Missing_; }
    std::string Path() const { return MountPoint() + "/drive"; }
    std::string File(const std::string& name) const { return Path() + "/" + name; }
    std::int64_t FreeBytes() const
    {
        struct statvfs info {};
        ::statvfs(Path().c_str(), &info);
        return static_cast<std::int64_t>(info.f_bavail) * info.f_frsize;
    }

private:
    std::string MountPoint() const { return Dir_.File("mnt"); }

    static std::string FirstLine(const std::string& file)
    {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line.empty() ? std::string("it said nothing") : line;
    }

    TempDir Dir_;
    bool Mounted_ = false;
    std::string Missing_;
};

#define REQUIRE_MOUNTED(folder)                                                                \
    if (!(folder).Mounted())                                                                   \
    GTEST_SKIP() << "needs a file system of its own: " << (folder).Missing()

std::vector<PartRange> PlanOf(const std::vector<std::int64_t>& lengths)
{
    std::vector<PartRange> plan;
    std::int64_t offset = 0;
    for (unsigned i = 0; i < lengths.size(); ++i) {
        plan.push_back({offset, lengths[i], i});
        offset += lengths[i];
    }
    return plan;
}

std::vector<wxString> Wide(const std::vector<std::string>& names)
{
    std::vector<wxString> wide;
    for (const std::string& name : names)
        wide.push_back(Wide(name));
    return wide;
}

std::vector<std::string> Narrow(const std::vector<wxString>& paths)
{
    std::vector<std::string> narrow;
    for (const wxString& path : paths)
        narrow.push_back(std::string(path.utf8_str()));
    return narrow;
}

std::vector<std::string> Names(std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back("ul.0A1B2C3D.SLUS_123.45.0" + std::to_string(i));
    return names;
}

std::vector<std::string> Files(const std::function<std::string(const std::string&)>& in,
                               std::size_t count)
{
    std::vector<std::string> files;
    for (const std::string& name : Names(count))
        files.push_back(in(name));
    return files;
}

// The plan of an image one part and 12,345 bytes long; an older part of the same name, longer
// than its new length, is emptied first and reserved anew.
TEST(Reservation, EveryPartOnTheDiskHoldsItsFullLengthWhileItsSizeIsStillZero)
{
    DiskFolder disk;
    const std::vector<PartRange> plan = PlanParts(PartSize + 12345);
    const auto files = Files([&](const std::string& name) { return disk.File(name); }, plan.size());
    WriteBytes(files[1], std::string(5000000, 'o'));

    const DriveFolder folder(Wide(disk.Path()));
    const StopToken stop;
    const PartReservation reservation = ReserveParts(folder, Wide(Names(plan.size())), plan, stop);
    EXPECT_TRUE(reservation.Error.empty()) << reservation.Error;
    EXPECT_TRUE(reservation.Reserved);
    EXPECT_EQ(Narrow(reservation.Created), Names(plan.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileSpace space = SpaceOf(files[i]);
        EXPECT_EQ(space.Size, 0) << files[i];
        EXPECT_GE(space.Allocated, plan[i].Length) << files[i];
    }
}

// ramfs refuses fallocate (EOPNOTSUPP); tmpfs is memory, with no layout to keep, and is left to
// the copies, which then allocate its pages in parallel. Either way the parts are made, empty and
// unreserved, and the copies fill them.
class Unreserved : public ::testing::TestWithParam<const char*> {};

TEST_P(Unreserved, PartsAreMadeEmptyAndTheCopiesFillThem)
{
    MountedFolder drive(GetParam(), "16m");
    REQUIRE_MOUNTED(drive);
    DiskFolder disk;
    const std::string image = disk.File("game.iso");
    const std::string source = NoisyBytes(2500123);
    WriteBytes(image, source);
    const auto files = Files([&](const std::string& name) { return drive.File(name); }, 2);
    const std::vector<PartRange> plan = PlanOf({1400001, 1100122});

    const DriveFolder folder(Wide(drive.Path()));
    StopToken stop;
    PartReservation reservation = ReserveParts(folder, Wide(Names(2)), plan, stop);
    EXPECT_TRUE(reservation.Error.empty()) << reservation.Error;
    EXPECT_FALSE(reservation.Reserved);
    EXPECT_EQ(Narrow(reservation.Created), Names(2));
    for (const std::string& file : files) {
        EXPECT_EQ(SpaceOf(file).Size, 0) << file;
        EXPECT_EQ(SpaceOf(file).Allocated, 0) << file;
    }

    // The reservation's run ends here; the writer's run takes its files for leftovers.
    reservation.Files.clear();
    ReportQueue reports;
    const std::unique_ptr<ImageFile> held = HeldImage(image);
    ASSERT_TRUE(held);
    PartWriter writer(*held, folder, Wide(Names(2)), plan, stop, reports);
    const Outcome outcome = writer.WriteAll(static_cast<std::int64_t>(source.size()));
    EXPECT_EQ(outcome.Result, Outcome::Kind::Done) << outcome.Error;
    EXPECT_TRUE(ReadBytes(files[0]) == source.substr(0, 1400001));
    EXPECT_TRUE(ReadBytes(files[1]) == source.substr(1400001));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, Unreserved, ::testing::Values("ramfs", "tmpfs"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// A disk with room for two of the three parts: the third one's reservation fails before any
// copy, naming the part and the reason; every part file made so far is in Created, and the
// failed run removes them all.
TEST(ReservationFull, DiskWithoutRoomFailsBeforeAnyCopyAndTheRunLeavesNoPart)
{
    MountedFolder drive("ext4", "8m");
    REQUIRE_MOUNTED(drive);
    const std::int64_t third = drive.FreeBytes() * 4 / 10;
    const std::vector<PartRange> plan = PlanOf({third, third, third});
    DiskFolder disk;
    const std::string image = disk.File("game.iso");
    WriteBytes(image, NoisyBytes(static_cast<std::size_t>(3 * third)));
    const auto files = Files([&](const std::string& name) { return drive.File(name); }, 3);

    const DriveFolder folder(Wide(drive.Path()));
    StopToken stop;
    PartReservation reservation = ReserveParts(folder, Wide(Names(3)), plan, stop);
    EXPECT_EQ(std::string(reservation.Error.utf8_str()),
              "Could not write the part file \"" + files[2] + "\": No space left on device");
    EXPECT_EQ(Narrow(reservation.Created), Names(3));
    for (const std::string& file : files)
        EXPECT_EQ(SpaceOf(file).Size, 0) << file;

    reservation.Files.clear();
    ReportQueue reports;
    const std::unique_ptr<ImageFile> held = HeldImage(image);
    ASSERT_TRUE(held);
    PartWriter writer(*held, folder, Wide(Names(3)), plan, stop, reports);
    const Outcome outcome = writer.WriteAll(3 * third);
    EXPECT_EQ(outcome.Result, Outcome::Kind::Failed);
    EXPECT_EQ(outcome.Error, reservation.Error);
    writer.RemoveParts();
    EXPECT_TRUE(ListNames(drive.Path()).empty());
}

} // namespace
