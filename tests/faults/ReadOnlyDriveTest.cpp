// SPDX-License-Identifier: GPL-3.0-or-later
// A drive mounted read-only (a tmpfs remounted ro): delete, rename and add each fail, say why,
// and change nothing; the list still shows the games.
#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "IsoImage.h"

namespace {

// SetUp adds and renames one game while the drive is still writable, records the folder's stamps
// and contents, and then makes the drive read-only. Each test runs one command against that state.
// The commands that would change the drive hand their result to ExpectRefusedAndUnchanged, which
// compares the drive with what SetUp recorded.
class ReadOnlyDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TMPFS(drive);
        MakeGameImage(images.File("one.iso"), SystemCnfText("SLES_100.01"), 300000, 1);
        MakeGameImage(images.File("two.iso"), SystemCnfText("SLES_100.02"), 300000, 2);
        const CliRun add = RunCli({"add", drive.Path(), images.File("one.iso"), "--name", "Game One"});
        ASSERT_EQ(add.Status, 0) << add.Err;
        const CliRun rename = RunCli({"rename", drive.Path(), "Game One", "First Game"});
        ASSERT_EQ(rename.Status, 0) << rename.Err;  // so that org.ul.cfg exists as well
        before = StampFolder(drive.Path());
        contents = FolderContents(drive.Path());
        before = StampFolder(drive.Path());  // reading set the access times; take them after
        // This has to come last, because the add and the rename above write to the drive.
        ASSERT_TRUE(drive.RemountReadOnly());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp ended early, so there may be no mount to turn back.
        if (drive.Mounted())
            drive.RemountReadWrite();
    }

    void ExpectRefusedAndUnchanged(const CliRun& run)
    {
        EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
        EXPECT_NE(run.Err.find("Read-only file system"), std::string::npos) << run.Err;
        // Stamps and contents are both compared, since a file rewritten with the same bytes would
        // pass a check of contents alone.
        EXPECT_EQ(DescribeDifference(before, StampFolder(drive.Path())), "");
        EXPECT_EQ(FolderContents(drive.Path()), contents);
    }

    Tmpfs drive{"64m"};
    TempDir images;
    FolderStamps before;
    std::map<std::string, std::string> contents;
};

} // namespace

TEST_F(ReadOnlyDrive, ListStillShowsTheGames)
{
    const CliRun run = RunCli({"list", drive.Path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("First Game"), std::string::npos) << run.Out;
}

TEST_F(ReadOnlyDrive, DeleteFailsAndChangesNothing)
{
    ExpectRefusedAndUnchanged(RunCli({"delete", drive.Path(), "First Game"}));
}

TEST_F(ReadOnlyDrive, RenameFailsAndChangesNothing)
{
    ExpectRefusedAndUnchanged(RunCli({"rename", drive.Path(), "First Game", "Other Name"}));
}

TEST_F(ReadOnlyDrive, AddFailsAndChangesNothing)
{
    // The image has its own boot id and name, so a clash with the game already there cannot be the
    // reason for the refusal.
    ExpectRefusedAndUnchanged(
        RunCli({"add", drive.Path(), images.File("two.iso"), "--name", "Game Two"}));
}
