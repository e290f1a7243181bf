// SPDX-License-Identifier: GPL-3.0-or-later
// export: a game's parts joined, in order, into a new file; never over an existing one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "LockedDrive.h"
#include "TempDir.h"

namespace {

// Runs export on drives whose list and parts the fixtures have written, and checks the image's
// bytes or, after a refusal or Ctrl-C, that no new file is left. The two-part fixture covers
// joining, part sizes and a change during the copy; its first part is a full 1 GiB, which also
// gives tests time to act while the copy runs. LockedDrive covers a change that is already under
// way when export starts, and the last fixture covers output paths the drive keeps for itself.
// Tests that step in midway start a CliChild, poll for a visible sign of progress, act, and then
// call Wait for the result.
std::uint64_t FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// A game of two parts: part 00 of exactly 2^30 bytes (a marker, then a hole read as zeros),
// part 01 of 1000 bytes.
class CliExportTwoParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {game});
        // FullPart is the size given to the file, `head` the bytes at its front; the hole saves
        // writing a gigabyte for each test.
        WritePart(drive.Path(), game, 0, FullPart, head);
        // The last part may be short; the parts before it must be full, or what follows would move
        // in the joined image.
        WriteBytes(drive.File(PartName(game, 1)), tail);
    }

    TempDir drive;
    GameEntry game = Record("Two Parts", "SLUS_203.12", 2);
    std::string head = "start of part 00";
    // The two halves differ, so a tail that is cut, shifted or repeated does not compare equal.
    std::string tail = std::string(500, 'a') + std::string(500, 'b');
};

TEST_F(CliExportTwoParts, JoinsThePartsInOrder)
{
    // In the drive's own root, which is allowed for a name that neither zandrel nor the loader
    // uses.
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    ASSERT_TRUE(result.Exited);
    ASSERT_EQ(result.Status, 0) << result.Err;
    ASSERT_EQ(FileSize(output), FullPart + tail.size());

    std::ifstream in(output, std::ios::binary);
    // Blocks of 4 MiB keep the whole image out of memory: part 00 takes 256 of them, and the tail
    // arrives as a last short read.
    std::vector<char> block(4 << 20);
    std::uint64_t offset = 0;
    std::uint64_t mismatches = 0;
    // The short read of the last 1000 bytes sets the stream's fail state, yet its bytes count;
    // gcount() lets them through, and the next read, with 0 bytes, ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i, ++offset) {
            // Zero is what the hole reads as, from offset 16, the end of the marker, up to 2^30.
            // Offset 1073741824 is the first of the tail and expects tail[0], an 'a'.
            char expected = 0;
            if (offset < head.size())
                expected = head[offset];
            else if (offset >= FullPart)
                expected = tail[offset - FullPart];
            // Adds 1 for each differing byte; an assertion per byte would run over a billion times
            // and could flood the log.
            mismatches += block[static_cast<std::size_t>(i)] != expected;
        }
    }
    EXPECT_EQ(offset, FullPart + tail.size());
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(CliExportTwoParts, CtrlCRemovesThePartialOutput)
{
    const std::string output = drive.File("joined.iso");
    CliChild child({"export", drive.Path(), "Two Parts", output});
    ASSERT_TRUE(child.Started());
    // Bounds the wait, so an export that never writes a byte cannot hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // FileSize gives 0 for a missing file as for an empty one, so the loop goes on until a first
    // byte is visible. The signal then falls into the copy, not before it.
    while (child.Running() && FileSize(output) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    child.Signal(SIGINT);
    const CliResult result = child.Wait();
    ASSERT_TRUE(result.Exited);
    // A fast disk may finish the copy first. There is no partial output to judge then, so the test
    // is skipped and not failed.
    if (result.Status == 0)
        GTEST_SKIP() << "the export ended before the signal arrived";
    // 128 + 2, the shell's convention for a command ended by SIGINT.
    EXPECT_EQ(result.Status, 130) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, RefusesAPartOfTheWrongSizeAndLeavesNoOutput)
{
    // Writes part 00 again one byte short: 1073741824 - 1 = 1073741823, the number the message
    // must name.
    WritePart(drive.Path(), game, 0, FullPart - 1, head);
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("holds 1073741823 bytes"), std::string::npos) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, RefusesAMissingPartAndLeavesNoOutput)
{
    ::unlink(drive.File(PartName(game, 1)).c_str());
    // Part 00 is still there and whole, so a copy that began before looking at part 01 would have
    // something to leave behind.
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    // The message must name the missing file, since a game can have several parts.
    EXPECT_NE(result.Err.find(PartName(game, 1)), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, NeverOverwritesAnExistingFile)
{
    const std::string output = drive.File("precious.iso");
    WriteBytes(output, "keep me");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("already exists"), std::string::npos) << result.Err;
    // The bytes are read back because a command could report the error after it had already
    // truncated the file.
    EXPECT_EQ(ReadBytes(output), "keep me");
}

// A re-add that lands while the export copies renames the new parts over the old ones under the
// drive's lock: the export, whose parts were all opened before its first byte, still writes
// the old game whole, and the lock is free for that change while it copies.
TEST_F(CliExportTwoParts, AReAddDuringTheCopyLeavesTheOldGameWhole)
{
    TempDir fresh;  // the re-add's new parts, renamed into the drive as it renames them
    // Same sizes as the old parts but other contents, so a mix of old and new would pass a check
    // of sizes and is caught by comparing bytes.
    WritePart(fresh.Path(), game, 0, FullPart, "the new game's part 00");
    WriteBytes(fresh.File(PartName(game, 1)), std::string(1000, 'n'));
    TempDir out;
    const std::string output = out.File("joined.iso");
    CliChild child({"export", drive.Path(), "Two Parts", output});
    ASSERT_TRUE(child.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The first byte in the output is the sign that the parts are open. Renaming earlier could let
    // the export open a new part, and the test would judge a case it does not mean.
    while (child.Running() && FileSize(output) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        const DriveFolder folder(wxString::FromUTF8(drive.Path()));
        int error = 0;
        // TryTake reports at once whether the lock was to be had. `reAdd` lives to the end of the
        // block, so both renames happen under it.
        const FolderLock reAdd = FolderLock::TryTake(folder, error);
        EXPECT_TRUE(reAdd.Held()) << "the copy holds the drive's lock: " << error;
        // rename() swaps the directory entry alone: a descriptor already open goes on reading the
        // old file's data. It needs both folders on one file system.
        for (unsigned i = 0; i < 2; ++i)
            ASSERT_EQ(std::rename(fresh.File(PartName(game, i)).c_str(),
                                  drive.File(PartName(game, i)).c_str()),
                      0);
    }
    const CliResult result = child.Wait();
    ASSERT_TRUE(result.Exited);
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::string joined = ReadBytes(output);
    ASSERT_EQ(joined.size(), FullPart + tail.size());
    EXPECT_EQ(joined.substr(0, head.size()), head);
    // The last 1000 bytes must be the old tail and not the 'n' bytes of the new part; compared
    // inside EXPECT_TRUE to keep them out of the log.
    EXPECT_TRUE(joined.substr(FullPart) == tail) << "the old part 00 with the new part 01";
}

// A change of the drive that is under way when the export begins: the export waits for it,
// then exports the game as the list holds it afterwards.
struct ChangeMeanwhile {
    const char* Label;
    // Called by the test while it holds the drive's lock, with the drive's path and the game the
    // export has asked for.
    std::function<void(const std::string& drive, const GameEntry& game)> Change;
    // The exit status expected of the export; it also decides how Said is read.
    int Status;
    std::string Said;  // in stderr, or the output's bytes when the export is made
};

void PrintTo(const ChangeMeanwhile& c, std::ostream* os) { *os << c.Label; }

class CliExportAfterAChange : public LockedDrive<ChangeMeanwhile> {
protected:
    // The image goes outside the drive, so the change and the output cannot touch each other's
    // files.
    TempDir out;
};

TEST_P(CliExportAfterAChange, WaitsAndExportsTheListAsItIsThen)
{
    const std::string output = out.File("game.iso");
    CliChild child({"export", drive.Path(), "Game", output});
    // Waiting for the child's own message proves that it started before the change; without this
    // it might start afterwards and find the lock free.
    ASSERT_TRUE(SaysItWaitsForTheDrive(child)) << child.ErrSoFar();
    EXPECT_FALSE(PathExists(output)) << "exported without the lock";
    GetParam().Change(drive.Path(), game);
    // Released once the change is complete, so the export cannot see half of it.
    lock.Release();
    const CliResult result = child.Wait();
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, GetParam().Status) << result.Err;
    if (GetParam().Status == 0) {
        EXPECT_EQ(ReadBytes(output), GetParam().Said);
    } else {
        EXPECT_NE(result.Err.find(GetParam().Said), std::string::npos) << result.Err;
        EXPECT_FALSE(PathExists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CliExportAfterAChange,
    ::testing::Values(
        ChangeMeanwhile{"reAdded",
                        [](const std::string& drive, const GameEntry& game) {
                            // Other bytes and another length than the fixture's part, so an export
                            // that had read the old file before waiting would show.
                            WriteBytes(drive + "/" + PartName(game, 0), "the image added again");
                        },
                        0, "the image added again"},
        ChangeMeanwhile{"deleted",
                        [](const std::string& drive, const GameEntry& game) {
                            // The record goes as well as the part. The expected message is that no
                            // such game exists, not that a part is missing, which holds only if
                            // the list is read after the lock is taken.
                            WriteListFile(drive, {});
                            ::unlink((drive + "/" + PartName(game, 0)).c_str());
                        },
                        1, "no game named \"Game\""}),
    [](const auto& info) { return std::string(info.param.Label); });

// Targets in the drive folder under a name zandrel or the loader would use, or in the
// loader's image folders, each as a path leads there.
struct DriveTarget {
    const char* Label;
    // Makes what the target needs and returns its path.
    std::function<std::string(const TempDir& drive, const TempDir& out)> Make;
};

void PrintTo(const DriveTarget& c, std::ostream* os) { *os << c.Label; }

// Builds the path and creates nothing, so the target can be checked for absence afterwards.
std::string InDrive(const TempDir& drive, const std::string& name)
{
    return drive.File(name);
}

// Makes the folders but not the file: the refusal must come from where the path leads, not from a
// folder that does not exist.
std::string InNewFolder(const TempDir& drive, const std::string& folders, const std::string& name)
{
    std::filesystem::create_directories(drive.File(folders));
    return drive.File(folders + "/" + name);
}

class CliExportIntoTheDrive : public ::testing::TestWithParam<DriveTarget> {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {game});
        WriteSmallGame(drive.Path(), game, 100);
    }

    TempDir drive;
    TempDir out;
    GameEntry game = Record("Game", "SLUS_200.00", 1);
};

TEST_P(CliExportIntoTheDrive, IsRefusedAndWritesNothing)
{
    // Runs before the names are recorded, because Make may add a folder to the drive; the
    // comparison below then shows what the export did.
    const std::string target = GetParam().Make(drive, out);
    const std::vector<std::string> names = ListNames(drive.Path());
    const std::string list = ReadBytes(drive.File("ul.cfg"));
    const CliResult result = RunCli({"export", drive.Path(), "Game", target});
    EXPECT_EQ(result.Status, 1) << result.Err;
    // The message quotes the target as it was typed, also when it leads to the drive through a
    // link.
    EXPECT_NE(result.Err.find("\"" + target + "\" is inside the drive"), std::string::npos)
        << result.Err;
    EXPECT_FALSE(PathExists(target));
    EXPECT_EQ(ListNames(drive.Path()), names);
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), list);
}

// Several targets differ in case from the name they stand for, such as UL.CFG, Zandrel.Intent and
// Dvd: reserved names are matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Targets, CliExportIntoTheDrive,
    ::testing::Values(
        DriveTarget{"theBackupList",
                    [](const TempDir& d, const TempDir&) { return InDrive(d, "org.ul.cfg"); }},
        DriveTarget{"theListInCapitals",
                    [](const TempDir& d, const TempDir&) { return InDrive(d, "UL.CFG"); }},
        DriveTarget{"aPartOfNoGame",
                    [](const TempDir& d, const TempDir&) {
                        // No record of the drive owns this part; the form of the name is enough
                        // for the refusal.
                        return InDrive(d, "ul.0000ABCD.SLUS_999.99.00");
                    }},
        DriveTarget{"aNewPartBesideAnOld",
                    [](const TempDir& d, const TempDir&) {
                        return InDrive(d, "Ul.0000ABCD.SLUS_999.99.00.new");
                    }},
        DriveTarget{"aTemporaryList",
                    [](const TempDir& d, const TempDir&) {
                        return InDrive(d, "zandrel-12-3.tmp");
                    }},
        DriveTarget{"theIntentFile",
                    [](const TempDir& d, const TempDir&) { return InDrive(d, "Zandrel.Intent"); }},
        DriveTarget{"throughALinkToTheDrive",
                    [](const TempDir& d, const TempDir& o) {
                        // EXPECT and not ASSERT, since ASSERT returns without a value and this
                        // lambda has to return a string.
                        EXPECT_EQ(::symlink(d.Path().c_str(), o.File("usb").c_str()), 0);
                        // By its text the path lies in the other folder; resolving the link shows
                        // that it ends in the drive's root.
                        return o.File("usb/org.ul.cfg");
                    }},
        DriveTarget{"theDvdFolderName",
                    [](const TempDir& d, const TempDir&) { return InDrive(d, "Dvd"); }},
        DriveTarget{"theDvdFolder",
                    [](const TempDir& d, const TempDir&) {
                        return InNewFolder(d, "DVD", "game.iso");
                    }},
        DriveTarget{"deepInTheCdFolder",
                    [](const TempDir& d, const TempDir&) {
                        // A folder below the image folder counts too, at any case of its name.
                        return InNewFolder(d, "cd/older", "game.iso");
                    }}),
    [](const auto& info) { return std::string(info.param.Label); });

// Only those names and folders are the drive's: an image in a folder of its own is written.
TEST(CliExport, WritesIntoAnotherFolderOfTheDriveUnderAnyName)
{
    TempDir drive;
    const GameEntry game = Record("Game", "SLUS_200.00", 1);
    WriteListFile(drive.Path(), {game});
    WriteSmallGame(drive.Path(), game, 100);
    // The name is ul.cfg on purpose: it is reserved in the drive's root, not in a folder of the
    // user's.
    const std::string target = InNewFolder(drive, "backups", "ul.cfg");
    const CliResult result = RunCli({"export", drive.Path(), "Game", target});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The small game's part is 100 bytes of 'p', and the export of one part is a plain copy.
    EXPECT_EQ(ReadBytes(target), std::string(100, 'p'));
}

} // namespace
