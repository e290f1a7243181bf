// SPDX-License-Identifier: GPL-3.0-or-later
// move: a game taken from one layout of the drive to the other, whole, and its refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sys/stat.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "DiscImages.h"
#include "IsoImage.h"
#include "TempDir.h"
#include "Tmpfs.h"

namespace {

// A small PS2 image booting SLUS_209.46.
std::string MakeGame(const TempDir& work)
{
    const std::string image = work.File("game.iso");
    EXPECT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")},
                                     {"DATA.BIN", std::string(700000, 'm')}}));
    return image;
}

nlohmann::json Listed(const std::string& drive)
{
    return nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out);
}

// The game's plain data back out of the drive, whatever its layout.
std::string Exported(const TempDir& work, const std::string& drive, const std::string& name)
{
    const std::string output = work.File("out.iso");
    ::unlink(output.c_str());
    const CliResult exported = RunCli({"export", drive, name, output});
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    return ReadBytes(output);
}

// An image added as a file, moved to parts and back: the plain data each time, one game each
// time, in the layout asked for.
void RoundTrip(const TempDir& work, const std::string& drive, const std::string& image)
{
    const std::string plain = ReadBytes(work.File("game.iso"));
    ASSERT_EQ(RunCli({"add", drive, image, "--name", "Moved Game", "--layout", "iso"}).Status, 0);

    const CliResult toSplit = RunCli({"move", drive, "Moved Game", "--to", "split"});
    ASSERT_EQ(toSplit.Status, 0) << toSplit.Err;
    EXPECT_EQ(toSplit.Out, "Moved \"Moved Game\".\n");
    nlohmann::json games = Listed(drive);
    ASSERT_EQ(games.size(), 1u) << games.dump();
    EXPECT_EQ(games[0]["layout"], "split");
    EXPECT_EQ(games[0]["boot_id"], "SLUS_209.46");
    EXPECT_EQ(games[0]["media"], "DVD");
    EXPECT_TRUE(Exported(work, drive, "Moved Game") == plain) << "split copy differs";

    const CliResult toIso = RunCli({"move", drive, "Moved Game", "--to", "iso"});
    ASSERT_EQ(toIso.Status, 0) << toIso.Err;
    games = Listed(drive);
    ASSERT_EQ(games.size(), 1u) << games.dump();
    EXPECT_EQ(games[0]["layout"], "iso");
    EXPECT_EQ(games[0]["file"], "DVD/SLUS_209.46.Moved Game.iso");
    EXPECT_TRUE(ReadBytes(drive + "/DVD/SLUS_209.46.Moved Game.iso") == plain);
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg").find("Moved Game"), std::string::npos);
    EXPECT_EQ(RunCli({"check", drive}).Status, 0);
}

TEST(CliMove, IsoToSplitAndBackKeepsThePlainDataOnTmpfs)
{
    TempDir work;
    Tmpfs drive("16m");
    REQUIRE_TMPFS(drive);
    RoundTrip(work, drive.Path(), MakeGame(work));
}

// A ZSO file is split as its plain data, and comes back as a plain ISO file.
TEST(CliMove, ZsoFileIsSplitAsItsPlainData)
{
    TempDir work;
    const std::string iso = MakeGame(work);
    const std::string zso = work.File("game.zso");
    ASSERT_TRUE(WriteCompressed(iso, zso, {Packing::Lz4, 2, 8192}));
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    ::mkdir((drive + "/DVD").c_str(), 0755);
    ASSERT_EQ(RunCli({"add", drive, zso, "--name", "Moved Game", "--layout", "iso"}).Status, 0);
    ::rename((drive + "/DVD/SLUS_209.46.Moved Game.iso").c_str(),
             (drive + "/DVD/SLUS_209.46.Moved Game.zso").c_str());
    // The add writes plain data; a ZSO file on the drive is another tool's.
    ASSERT_TRUE(WriteCompressed(iso, drive + "/DVD/SLUS_209.46.Moved Game.zso",
                                {Packing::Lz4, 2, 8192}));
    const CliResult moved = RunCli({"move", drive, "Moved Game", "--to", "split"});
    ASSERT_EQ(moved.Status, 0) << moved.Err;
    EXPECT_TRUE(Exported(work, drive, "Moved Game") == ReadBytes(iso));
    EXPECT_EQ(Listed(drive).size(), 1u);
}

struct Refusal {
    const char* Case;
    std::vector<std::string> Words;  // after "move DRIVE"
    const char* Said;                // in the error
    int Status;
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) { return out << refusal.Case; }

class CliMoveRefusal : public testing::TestWithParam<Refusal> {};

// A split game named "Bad: Name?" and one named "Dotted." beside a good one: refusals change
// nothing.
TEST_P(CliMoveRefusal, ChangesNothing)
{
    TempDir work;
    const std::string image = MakeGame(work);
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    for (const char* name : {"Bad: Name", "Dotted.", "Good"})
        ASSERT_EQ(RunCli({"add", drive, image, "--name", name}).Status, 0);
    const std::vector<std::string> before = ListNames(drive);
    const std::string list = ReadBytes(drive + "/ul.cfg");

    std::vector<std::string> words = {"move", drive};
    words.insert(words.end(), GetParam().Words.begin(), GetParam().Words.end());
    const CliResult refused = RunCli(words);

    EXPECT_EQ(refused.Status, GetParam().Status);
    EXPECT_NE(refused.Err.find(GetParam().Said), std::string::npos) << refused.Err;
    EXPECT_EQ(ListNames(drive), before);
    EXPECT_TRUE(ReadBytes(drive + "/ul.cfg") == list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMoveRefusal,
    testing::Values(
        Refusal{"ForbiddenCharacter", {"Bad: Name", "--to", "iso"}, "Rename it first.", 1},
        Refusal{"EndingInADot", {"Dotted.", "--to", "iso", "--naming", "title"},
                "Rename it first.", 1},
        Refusal{"NoSuchImageFile", {"Good", "--to", "split"}, "Good", 1},
        Refusal{"NoTo", {"Good"}, "move needs --to iso or --to split", 2},
        Refusal{"BadTo", {"Good", "--to", "usb"}, "--to is iso or split, not \"usb\"", 2},
        Refusal{"NamingToSplit", {"Good", "--to", "split", "--naming", "id"},
                "--naming goes with --to iso", 2},
        Refusal{"LayoutAgainstTo", {"Good", "--to", "iso", "--layout", "iso"},
                "--to iso moves a game of the layout split", 2}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.Case); });

// No room for both copies: said, and the drive is as it was (no "delete first").
TEST(CliMove, NoRoomForBothCopiesChangesNothing)
{
    TempDir work;
    const std::string image = MakeGame(work);
    Tmpfs drive("8m");
    REQUIRE_TMPFS(drive);
    ASSERT_EQ(RunCli({"add", drive.Path(), image, "--name", "Full"}).Status, 0);
    ASSERT_TRUE(drive.FillLeaving("filler", 49 * 4096));
    const std::vector<std::string> before = ListNames(drive.Path());

    const CliResult refused = RunCli({"move", drive.Path(), "Full", "--to", "iso"});

    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("does not fit"), std::string::npos) << refused.Err;
    EXPECT_EQ(ListNames(drive.Path()), before);
    ASSERT_EQ(Listed(drive.Path()).size(), 1u);
    EXPECT_EQ(Listed(drive.Path())[0]["layout"], "split");
}

} // namespace
