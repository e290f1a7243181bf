// SPDX-License-Identifier: GPL-3.0-or-later
// A game moved between the layouts on a real FAT32 drive: the plain data each way, a drive
// fsck finds sound, and a move killed midway leaves the game whole in one layout.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "Fat32Image.h"
#include "FaultSupport.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

const std::string File = "SLUS_209.46.Moved Game.iso";

// The layouts the listing names, one a game.
std::string Layouts(const std::string& drive)
{
    std::string layouts;
    for (const auto& game : nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out))
        layouts += game["layout"].get<std::string>() + " ";
    return layouts;
}

TEST(MoveOnFat32, IsoToSplitAndBackKeepsThePlainData)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    const std::string drive = fat.MountPoint();
    TempDir images;
    const std::string iso = images.File("game.iso");
    MakeGameImage(iso, SystemCnfText("SLUS_209.46"), 2000000, 5);

    ASSERT_EQ(RunCli({"add", drive, iso, "--name", "Moved Game", "--layout", "iso"}).Status, 0);
    const CliRun toSplit = RunCli({"move", drive, "Moved Game", "--to", "split"});
    ASSERT_EQ(toSplit.Status, 0) << toSplit.Err;
    EXPECT_EQ(Layouts(drive), "split ");
    const std::string output = images.File("back.iso");
    ASSERT_EQ(RunCli({"export", drive, "Moved Game", output}).Status, 0);
    EXPECT_TRUE(ReadBytes(output) == ReadBytes(iso));
    const CliRun toIso = RunCli({"move", drive, "Moved Game", "--to", "iso"});
    ASSERT_EQ(toIso.Status, 0) << toIso.Err;
    EXPECT_EQ(Layouts(drive), "iso ");
    EXPECT_TRUE(ReadBytes(drive + "/DVD/" + File) == ReadBytes(iso));
    ASSERT_TRUE(fat.Unmount());
    const CommandOutput fsck = fat.Fsck();
    EXPECT_EQ(fsck.Status, 0) << fsck.Text;
}

// Killed while the new copy is written, and then after: the next command finds the game in one
// layout, listed once, with its data whole.
TEST(MoveKilled, LeavesTheGameWholeInOneLayout)
{
    TempDir images;
    const std::string iso = images.File("game.iso");
    MakeGameImage(iso, SystemCnfText("SLUS_209.46"), 3000000, 6);
    for (const int delayUs : {0, 2000, 20000}) {
        SCOPED_TRACE("killed " + std::to_string(delayUs) + " µs after the copy began");
        TempDir drive;
        ASSERT_EQ(RunCli({"add", drive.Path(), iso, "--name", "Moved Game"}).Status, 0);
        const std::string newFile = drive.File("DVD/" + File + ".new");
        struct stat status {};
        (void)RunCliKilledAfter({"move", drive.Path(), "Moved Game", "--to", "iso"},
                                [&] { return ::stat(newFile.c_str(), &status) == 0; },
                                [&] { return ::stat(newFile.c_str(), &status) == 0; },
                                std::chrono::microseconds(delayUs));
        const std::string layouts = Layouts(drive.Path());
        EXPECT_TRUE(layouts == "split " || layouts == "iso ") << layouts;
        if (layouts == "iso ") {
            EXPECT_TRUE(ReadBytes(drive.File("DVD/" + File)) == ReadBytes(iso));
            continue;
        }
        const std::string output = images.File("back.iso");
        ::unlink(output.c_str());
        ASSERT_EQ(RunCli({"export", drive.Path(), "Moved Game", output}).Status, 0);
        EXPECT_TRUE(ReadBytes(output) == ReadBytes(iso));
    }
}

} // namespace
