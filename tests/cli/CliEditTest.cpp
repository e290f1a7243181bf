// delete and rename: the store's operations, the record found as the grid finds it.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "TempDir.h"

namespace {

class CliEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {first, second});
        WriteSmallGame(drive.Path(), first, 300);
        WriteSmallGame(drive.Path(), second, 400);
    }

    std::string ListText() { return RunCli({"list", drive.Path()}).Out; }

    TempDir drive;
    GameEntry first = Record("First Game", "SLUS_203.12", 1);
    GameEntry second = Record("Second Game", "SLES_500.01", 1, MediaCD);
};

TEST_F(CliEdit, DeleteRemovesThePartsAndTheRecord)
{
    const CliResult result = RunCli({"delete", drive.Path(), "First Game"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(PathExists(drive.File(PartName(first, 0))));
    EXPECT_TRUE(PathExists(drive.File(PartName(second, 0))));
    EXPECT_EQ(ListText(), "Second Game\tCD\t400 B\tSLES_500.01\t1\n");
    EXPECT_TRUE(PathExists(drive.File("org.ul.cfg")));
}

TEST_F(CliEdit, RenameRenamesThePartsAndCutsTheNameTo31Characters)
{
    const std::string longName = "A Name Far Longer Than The Record Holds";
    const CliResult result = RunCli({"rename", drive.Path(), "Second Game", longName});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    const GameEntry renamed = Record(longName.substr(0, 31), "SLES_500.01", 1, MediaCD);
    EXPECT_TRUE(PathExists(drive.File(PartName(renamed, 0))));
    EXPECT_FALSE(PathExists(drive.File(PartName(second, 0))));
    EXPECT_EQ(ListText(), "First Game\tDVD\t300 B\tSLUS_203.12\t1\n"
                          "A Name Far Longer Than The Reco\tCD\t400 B\tSLES_500.01\t1\n");
}

TEST_F(CliEdit, UnknownNameFailsAndChangesNothing)
{
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"delete", drive.Path(), "first game"},
          {"rename", drive.Path(), "Third Game", "New"},
          {"export", drive.Path(), "Third Game", drive.File("out.iso")}}) {
        const CliResult result = RunCli(args);
        ASSERT_TRUE(result.Exited);
        EXPECT_EQ(result.Status, 1) << args[0];
        EXPECT_NE(result.Err.find("no game named \"" + args[2] + "\""), std::string::npos)
            << result.Err;
    }
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "no backup, no output, no part touched";
}

TEST_F(CliEdit, MissingFolderFails)
{
    const std::string gone = drive.File("gone");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"delete", gone, "First Game"},
          {"rename", gone, "First Game", "New"},
          {"check", gone},
          {"export", gone, "First Game", drive.File("out.iso")}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 1) << args[0];
        EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
    }
}

TEST_F(CliEdit, RenameOfACorruptedGameIsRefusedAsTheGridRefusesIt)
{
    ::unlink(drive.File(PartName(first, 0)).c_str());
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    const CliResult result = RunCli({"rename", drive.Path(), "First Game", "New"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("Corrupted"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
}

TEST_F(CliEdit, EmptyNewNameIsRefused)
{
    const CliResult result = RunCli({"rename", drive.Path(), "First Game", ""});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("the new name is empty"), std::string::npos) << result.Err;
    EXPECT_TRUE(PathExists(drive.File(PartName(first, 0))));
}

TEST(CliEditNames, ANameOfBytesAbove0x7FIsTypedAsTheListShowsIt)
{
    TempDir drive;
    const GameEntry foreign = Record("Caf\xE9", "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {foreign});
    WriteSmallGame(drive.Path(), foreign, 10);
    const CliResult result = RunCli({"delete", drive.Path(), "Caf\xC3\xA9"});  // "Café" in UTF-8
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(PathExists(drive.File(PartName(foreign, 0))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), "");
}

TEST(CliEditNames, AUtf8NameIsTypedAsItWasAdded)
{
    TempDir drive;
    const GameEntry added = Record("Caf\xC3\xA9", "SLPM_123.45", 1);  // the conversion's bytes
    WriteListFile(drive.Path(), {added});
    WriteSmallGame(drive.Path(), added, 10);
    const CliResult result = RunCli({"rename", drive.Path(), "Caf\xC3\xA9", "Tea"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(PathExists(drive.File(PartName(Record("Tea", "SLPM_123.45", 1), 0))));
}

} // namespace
