// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli delete, rename and export of a game kept as an image file in DVD/ or CD/: on a
// tmpfs and on a FAT32 drive whose folder another tool spelled "dvd"; a name held in both
// layouts is refused until --layout picks one; --boot-id tells the layouts apart too.
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "Fat32Image.h"
#include "FaultSupport.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "TempDir.h"
#include "Tmpfs.h"

namespace {

// Drives zandrel-cli end to end: each test builds a drive folder, runs commands through RunCli,
// and compares the exit status, the text and what is left on disk. One parameterized suite runs a
// rename, export, delete chain on two kinds of drive. A second fixture puts a split game and an
// image file under one name, shared by the tests on picking a layout. The remaining tests build
// their own small drives. Images are made in a separate work directory, so the drive holds just
// what a test put there.
const std::string Id = "SLUS_209.46";

// The file name is fixed, so a second image made in the same directory would take the same path;
// use a second TempDir to keep two.
std::string GameImage(const TempDir& dir, unsigned seed = 7)
{
    const std::string iso = dir.File("plain.iso");
    MakeGameImage(iso, SystemCnfText(Id), 200000, seed);
    return iso;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A drive the commands work on, and the spelling of its DVD folder.
struct DriveCase {
    const char* Label;
    const char* DvdFolder;
    bool Fat;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DriveCase; a failure then shows the label instead of raw bytes.
void PrintTo(const DriveCase& c, std::ostream* out)
{
    *out << c.Label;
}

class CliImageFileOnDrive : public ::testing::TestWithParam<DriveCase> {
protected:
    void SetUp() override
    {
        if (GetParam().Fat) {
            fat = std::make_unique<Fat32Image>(64);
            REQUIRE_FAT32(*fat);
            ASSERT_TRUE(fat->Mount()) << "fusefat did not mount the image";
            root = fat->MountPoint();
        } else {
            tmpfs = std::make_unique<Tmpfs>("32m");
            REQUIRE_TMPFS(*tmpfs);
            root = tmpfs->Path();
        }
        dvd = root + "/" + GetParam().DvdFolder;
        ASSERT_EQ(::mkdir(dvd.c_str(), 0777), 0);
        // Kept in memory as the reference for the export, because the file on the drive is later
        // renamed and deleted.
        plain = ReadBytes(GameImage(work));
        // The upper-case extension is deliberate: a rename that normalised it to ".iso" would fail
        // the listing check.
        WriteBytes(dvd + "/" + Id + ".Old Title.ISO", plain);
        WriteBytes(dvd + "/games.bin", "the loader's cache");
    }

    TempDir work;
    // SetUp fills just one of these two; the other stays null, and the test body uses that to tell
    // whether there is a FAT32 image to check.
    std::unique_ptr<Fat32Image> fat;
    std::unique_ptr<Tmpfs> tmpfs;
    std::string root, dvd, plain;
};

TEST_P(CliImageFileOnDrive, RenameExportAndDeleteActOnTheFile)
{
    // The message must show the folder as the drive spells it, so the FAT32 case expects
    // "dvd/SLUS_209.46.New Title.ISO".
    const std::string folder = GetParam().DvdFolder;
    const CliRun renamed = RunCli({"rename", root, "Old Title", "New Title"});
    // The steps depend on each other: export and delete look the game up by its new title, so a
    // failed rename ends the test here.
    ASSERT_EQ(renamed.Status, 0) << renamed.Err;
    EXPECT_EQ(renamed.Out,
              "Renamed \"Old Title\" to \"" + folder + "/" + Id + ".New Title.ISO\".\n");
    EXPECT_EQ(ListNames(dvd), std::vector<std::string>{Id + ".New Title.ISO"})
        << "the boot id prefix and the extension's spelling stay; the cache goes";

    const std::string target = work.File("out.iso");
    const CliRun exported = RunCli({"export", root, "New Title", target});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(exported.Out, "Exported \"New Title\" to \"" + target + "\".\n");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole images.
    EXPECT_TRUE(ReadBytes(target) == plain) << "the export differs from the file";

    // The rename already removed the cache; it is put back so that the empty listing below proves
    // delete removes it too.
    WriteBytes(dvd + "/games.bin", "rebuilt by the loader");
    const CliRun deleted = RunCli({"delete", root, "New Title"});
    ASSERT_EQ(deleted.Status, 0) << deleted.Err;
    EXPECT_EQ(deleted.Out, "Deleted \"New Title\".\n");
    EXPECT_TRUE(ListNames(dvd).empty());
    if (fat) {
        // Unmounted first, so that fsck reads a file system that is no longer being written.
        ASSERT_TRUE(fat->Unmount());
        const CommandOutput fsck = fat->Fsck();
        EXPECT_EQ(fsck.Status, 0) << fsck.Text;
    }
}

// The labels become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drives, CliImageFileOnDrive,
                         ::testing::Values(DriveCase{"tmpfs", "DVD", false},
                                           DriveCase{"fat32LowerCaseDvd", "dvd", true}),
                         [](const auto& info) { return std::string(info.param.Label); });

// "Game" in each layout: a split game of one part and an image file.
class CliBothLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record's boot id, SLUS_200.00, differs from the image's SLUS_209.46; the --boot-id
        // cases rely on that.
        WriteBytes(drive.File("ul.cfg"),
                   RecordBytes({Record("Game", "ul.SLUS_200.00", 1, MediaDVD)}));
        WriteParts(drive.Path(), "Game", "SLUS_200.00", 1);
        part = drive.File(PartNameOf("Game", "SLUS_200.00", 0));
        ASSERT_EQ(::mkdir(drive.File("DVD").c_str(), 0777), 0);
        image = drive.File("DVD/" + Id + ".Game.iso");
        WriteBytes(image, ReadBytes(GameImage(work)));
    }

    TempDir drive, work;
    std::string part, image;
};

struct LayoutCase {
    const char* Label;
    std::vector<std::string> Options;
    // Both false means the command must refuse and leave both games in place.
    bool SplitGone, ImageGone;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.Label;
}

// Adding the parameter interface to the plain fixture lets TEST_P reuse its SetUp while TEST_F
// still works on the base.
class CliBothLayoutsDelete : public CliBothLayouts,
                             public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CliBothLayoutsDelete, ActsOnTheLayoutPickedOrOnNone)
{
    std::vector<std::string> args = {"delete", drive.Path(), "Game"};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    const CliRun run = RunCli(args);
    // Derived from the expected losses: "split" gives true, so status 0 with the part gone and the
    // image kept; "noLayout" gives false, so status 1 and both files present.
    const bool acted = GetParam().SplitGone || GetParam().ImageGone;
    EXPECT_EQ(run.Status, acted ? 0 : 1) << run.Err;
    if (!acted) {
        EXPECT_EQ(run.Err, "zandrel-cli: Games in both layouts are named \"Game\". give --layout "
                           "split or --layout iso to name one\n");
    }
    // Both files are checked in every case, so deleting one layout's game may not touch the
    // other's.
    EXPECT_EQ(PathExists(part), !GetParam().SplitGone);
    EXPECT_EQ(PathExists(image), !GetParam().ImageGone);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, CliBothLayoutsDelete,
    ::testing::Values(LayoutCase{"noLayout", {}, false, false},
                      LayoutCase{"split", {"--layout", "split"}, true, false},
                      LayoutCase{"iso", {"--layout", "iso"}, false, true},
                      LayoutCase{"bootIdOfTheImage", {"--boot-id", Id}, false, true},
                      LayoutCase{"bootIdOfTheRecord", {"--boot-id", "SLUS_200.00"}, true, false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(CliBothLayouts, ALayoutWordThatNamesNoneIsAUsageError)
{
    const CliRun run =
        RunCli({"export", drive.Path(), "Game", work.File("x.iso"), "--layout", "dvd"});
    // A bad option word gives status 2, while a well-formed command that finds no game gives 1, as
    // in the next test.
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_TRUE(Has(run.Err, "--layout is split or iso, not \"dvd\"")) << run.Err;
    EXPECT_FALSE(PathExists(work.File("x.iso")));
}

TEST_F(CliBothLayouts, LayoutIsoWithoutSuchAFileNamesNoGame)
{
    const CliRun run = RunCli({"rename", drive.Path(), "Other", "New", "--layout", "iso"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, "no game named \"Other\"")) << run.Err;
}

TEST(CliImageFile, ZsoIsExportedAsItsPlainImage)
{
    TempDir drive, work;
    const std::string iso = GameImage(work, 3);
    ASSERT_EQ(::mkdir(drive.File("CD").c_str(), 0777), 0);
    ASSERT_TRUE(WriteCompressed(iso, drive.File("CD/Game.zso"), {Packing::Lz4, 0, 2048}));
    const CliRun run = RunCli({"export", drive.Path(), "Game", work.File("out.iso")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The exported bytes must equal the image that was packed, not the .zso on the drive.
    EXPECT_TRUE(ReadBytes(work.File("out.iso")) == ReadBytes(iso)) << "not the plain image";
}

TEST(CliImageFile, RenameSaysWhenTheTitleWasCut)
{
    TempDir drive, work;
    ASSERT_EQ(::mkdir(drive.File("DVD").c_str(), 0777), 0);
    WriteBytes(drive.File("DVD/Game.iso"), ReadBytes(GameImage(work)));
    // 40 characters are cut to 31, giving a 35-character file name with ".iso". The cut is
    // reported on the error stream but is no failure, so the status stays 0.
    const CliRun run = RunCli({"rename", drive.Path(), "Game", std::string(40, 'x')});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{std::string(31, 'x') + ".iso"})
        << "the title style is kept";
    EXPECT_TRUE(Has(run.Err, "the name was cut to \"" + std::string(31, 'x') + "\"")) << run.Err;
}

// The add's texts speak of the one image file: the plain progress lines and the last line.
TEST(CliImageFile, AnAddToTheIsoLayoutSpeaksOfItsFile)
{
    TempDir drive, work;
    const CliRun run = RunCli({"add", drive.Path(), GameImage(work), "--name", "Game",
                               "--layout", "iso"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Game added as an image file.\n");
    EXPECT_TRUE(Has(run.Err, "Writing the image file: ")) << run.Err;
    // This matches anywhere in the error text, so a single progress line about game parts would
    // fail it.
    EXPECT_FALSE(Has(run.Err, "part")) << run.Err;
}

} // namespace
