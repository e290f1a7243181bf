// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli on a real FAT32 drive (an image mounted through fusefat): add, list, rename,
// delete and export. After each step the drive is unmounted and looked at from outside:
// fsck.fat finds no error, mtools finds exactly the expected names, and the files it copies out
// hold the expected bytes. fusefat can neither reserve space nor tell the drive's size, so
// this is also the drive on which the conversion runs without either.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <random>
#include <unistd.h>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "Fat32Image.h"
#include "FaultSupport.h"
#include "IsoImage.h"

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> RecordNames(const std::string& listBytes)
{
    std::vector<std::string> names;
    for (const GameEntry& entry : WholeRecords(listBytes).value_or(std::vector<GameEntry>()))
        names.push_back(NameBytes(entry));
    return names;
}

template <int Megabytes>
class Fat32DriveOf : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_FAT32(fat);
        ASSERT_TRUE(fat.Mount()) << "fusefat did not mount the image";
    }

    std::string Drive() const { return fat.MountPoint(); }

    CliRun Cli(const std::vector<std::string>& args)
    {
        CliRun run = RunCli(args);
        EXPECT_EQ(run.Status, 0) << args.front() << ": " << run.Out << run.Err;
        return run;
    }

    // Unmounts and looks at the image from outside: a sound file system, exactly `names` in its
    // root, and a ul.cfg whose records carry `games`, in order. Then mounts it again.
    void ExpectDrive(const std::vector<std::string>& names, const std::vector<std::string>& games)
    {
        ASSERT_TRUE(fat.Unmount()) << "fusefat did not end cleanly";
        const CommandOutput fsck = fat.Fsck();
        EXPECT_EQ(fsck.Status, 0) << fsck.Text;
        EXPECT_EQ(fat.RootNames(), Sorted(names));
        EXPECT_EQ(RecordNames(fat.ReadFile("ul.cfg")), games);
        ASSERT_TRUE(fat.Mount());
    }

    Fat32Image fat{Megabytes};
    TempDir images;
};
using Fat32Drive = Fat32DriveOf<128>;
using LargeFat32Drive = Fat32DriveOf<1100>;  // room for a part of 1 GiB

} // namespace

TEST_F(Fat32Drive, AddListRenameDeleteAndExportKeepTheFileSystemSound)
{
    const std::string one = images.File("one.iso"), two = images.File("two.iso");
    MakeGameImage(one, SystemCnfText("SLUS_212.34"), 6 << 20, 7);
    MakeGameImage(two, SystemCnfText("SLES_543.21"), 1 << 20, 8);
    const std::string partOne = PartNameOf("Game One", "SLUS_212.34", 0);
    const std::string partTwo = PartNameOf("Game Two", "SLES_543.21", 0);
    const std::string partRenamed = PartNameOf("Renamed Game", "SLUS_212.34", 0);

    Cli({"add", Drive(), one, "--name", "Game One"});
    ExpectDrive({"ul.cfg", partOne}, {"Game One"});
    Cli({"add", Drive(), two, "--name", "Game Two", "--media", "CD"});
    ExpectDrive({"ul.cfg", "org.ul.cfg", partOne, partTwo}, {"Game One", "Game Two"});
    {
        SCOPED_TRACE("the parts mtools reads back are the images");
        ASSERT_TRUE(fat.Unmount());
        EXPECT_TRUE(fat.ReadFile(partOne) == ReadBytes(one));
        EXPECT_TRUE(fat.ReadFile(partTwo) == ReadBytes(two));
        // Each written alone into free space: one run of clusters each.
        EXPECT_EQ(fat.ClusterRuns(partOne), 1);
        EXPECT_EQ(fat.ClusterRuns(partTwo), 1);
        ASSERT_TRUE(fat.Mount());
    }

    const CliRun list = Cli({"list", Drive()});
    EXPECT_NE(list.Out.find("Game One\tDVD\t"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("\tSLUS_212.34\t1"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("Game Two\tCD\t"), std::string::npos) << list.Out;
    ExpectDrive({"ul.cfg", "org.ul.cfg", partOne, partTwo}, {"Game One", "Game Two"});

    // The same game again from a newer image: its new part replaces the old one.
    const std::string newer = images.File("newer.iso");
    MakeGameImage(newer, SystemCnfText("SLES_543.21"), 2 << 20, 9);
    Cli({"add", Drive(), newer, "--name", "Game Two", "--media", "CD"});
    ExpectDrive({"ul.cfg", "org.ul.cfg", partOne, partTwo}, {"Game One", "Game Two"});
    {
        SCOPED_TRACE("the replaced part is the newer image");
        ASSERT_TRUE(fat.Unmount());
        EXPECT_TRUE(fat.ReadFile(partTwo) == ReadBytes(newer));
        ASSERT_TRUE(fat.Mount());
    }

    Cli({"rename", Drive(), "Game One", "Renamed Game"});
    ExpectDrive({"ul.cfg", "org.ul.cfg", partRenamed, partTwo}, {"Renamed Game", "Game Two"});

    const std::string exported = images.File("exported.iso");
    Cli({"export", Drive(), "Renamed Game", exported});
    EXPECT_TRUE(ReadBytes(exported) == ReadBytes(one)) << "the export differs from the image";
    ExpectDrive({"ul.cfg", "org.ul.cfg", partRenamed, partTwo}, {"Renamed Game", "Game Two"});

    Cli({"delete", Drive(), "Game Two"});
    ExpectDrive({"ul.cfg", "org.ul.cfg", partRenamed}, {"Renamed Game"});

    const CliRun check = Cli({"check", Drive()});
    EXPECT_NE(check.Out.find("Renamed Game: sound"), std::string::npos) << check.Out;
    // fusefat reports no extents: the loader's layout cannot be judged there, and says so.
    EXPECT_NE(check.Out.find("Renamed Game: sound; layout not judged (the drive does not report it)"),
              std::string::npos)
        << check.Out;
}

// A game of two parts: 1 GiB and a few MiB, with bytes of their own on both sides of the cut.
// The drive cannot reserve space, so the parts are copied one after the other: each is one run
// of clusters, as the loader wants (written at once, each was in thousands).
TEST_F(LargeFat32Drive, TwoPartGameIsWrittenAndExportedWhole)
{
    const std::string image = images.File("large.iso");
    const std::int64_t part = std::int64_t(1) << 30, size = part + (3 << 20);
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_299.99")}},
                             IsoTool::Genisoimage, size));
    {
        std::mt19937 random(11);
        std::string bytes(4 << 20, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(part - (1 << 20));
        ASSERT_TRUE(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
    }
    const std::string first = PartNameOf("Large Game", "SLUS_299.99", 0);
    const std::string second = PartNameOf("Large Game", "SLUS_299.99", 1);

    const auto started = std::chrono::steady_clock::now();
    Cli({"add", Drive(), image, "--name", "Large Game"});
    const auto added = std::chrono::steady_clock::now();
    ExpectDrive({"ul.cfg", first, second}, {"Large Game"});
    const CliRun list = Cli({"list", Drive()});
    EXPECT_NE(list.Out.find("Large Game\tDVD\t"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("\tSLUS_299.99\t2"), std::string::npos) << list.Out;

    const std::string exported = images.File("exported.iso");
    Cli({"export", Drive(), "Large Game", exported});
    EXPECT_EQ(RunCommand("cmp -s " + ShellQuote(image) + " " + ShellQuote(exported)), 0)
        << "the export differs from the image";
    ::unlink(exported.c_str());

    ASSERT_TRUE(fat.Unmount());
    const int firstRuns = fat.ClusterRuns(first), secondRuns = fat.ClusterRuns(second);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
    std::printf("FAT32 through fusefat, unreserved: part 00 in %d cluster run(s), part 01 in %d; "
                "add took %.1f s\n", firstRuns, secondRuns,
                std::chrono::duration<double>(added - started).count());
}

// FAT has no second names for a file, so a rename renames the parts; when the list cannot be
// written then (the drive is full), the parts go back, and the game stays whole and listed.
TEST_F(Fat32Drive, RenameThatCannotWriteTheListPutsThePartsBack)
{
    const std::string image = images.File("one.iso");
    MakeGameImage(image, SystemCnfText("SLUS_212.34"), 1 << 20, 7);
    const std::string part = PartNameOf("Game One", "SLUS_212.34", 0);
    Cli({"add", Drive(), image, "--name", "Game One"});
    // Everything left taken by one file, written through the drive itself.
    RunCommand("dd if=/dev/zero of=" + ShellQuote(Drive() + "/filler.bin") +
               " bs=1M status=none 2>/dev/null");
    const std::string list = ReadBytes(Drive() + "/ul.cfg");

    const CliRun run = RunCli({"rename", Drive(), "Game One", "Renamed Game"});

    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Err.find("Nothing was renamed"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(Drive() + "/ul.cfg"), list);
    ExpectDrive({"ul.cfg", part, "filler.bin"}, {"Game One"});
    // The first game after the Drive section.
    const std::string checked = RunCli({"check", Drive()}).Out;
    EXPECT_NE(checked.find("\nGame One: sound"), std::string::npos) << checked;
}

// fusefat answers a write it has no cluster for with "Operation not permitted", and tells no
// free space at all. A game larger than the drive, copied in the kernel from a plain image or
// through the reader of a ZSO, fails as the full drive it is, and leaves no part behind.
namespace {

struct TooLargeImage {
    const char* Label;
    bool Zso;
};

void PrintTo(const TooLargeImage& image, std::ostream* out)
{
    *out << image.Label;
}

class FullFat32Drive : public Fat32DriveOf<40>, public ::testing::WithParamInterface<TooLargeImage> {};

} // namespace

TEST_P(FullFat32Drive, AddSaysTheDriveIsFull)
{
    const std::string iso = images.File("big.iso");
    MakeGameImage(iso, SystemCnfText("SLUS_212.34"), 48 << 20, 11);
    std::string image = iso;
    if (GetParam().Zso) {
        image = images.File("big.zso");
        ASSERT_TRUE(WriteCompressed(iso, image, {Packing::Lz4, 0, 65536}));
    }

    const CliRun run = RunCli({"add", Drive(), image, "--name", "Big Game"});

    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Err.find("Could not write the part file"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
    ExpectDrive({}, {});
}

INSTANTIATE_TEST_SUITE_P(Images, FullFat32Drive,
                         ::testing::Values(TooLargeImage{"plainIso", false}, TooLargeImage{"zso", true}),
                         [](const auto& info) { return std::string(info.param.Label); });
