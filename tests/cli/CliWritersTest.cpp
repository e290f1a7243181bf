// SPDX-License-Identifier: GPL-3.0-or-later
// Several zandrel-cli changing one drive at once: each change waits for the drive's lock,
// applies to the list as it is then, and neither loses the other's record; a change that
// waits says so, and Ctrl-C ends the wait with nothing changed.
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "FolderLock.h"
#include "GameFiles.h"
#include "LockedDrive.h"
#include "TempDir.h"

using namespace std::chrono_literals;

namespace {

// Runs zandrel-cli on a drive that something else is changing, then reads ul.cfg and the game
// files to see whose change survived. The first test lets two deletes race; the others hold the
// drive's lock in the test process and go on only when the child's stderr says that it waits. From
// there the order counts: the holder's change is written before the lock is released, since the
// child must apply its own change to the list it finds after that.
TEST(CliWriters, TwentyPairsOfDeletesOfDifferentGamesKeepBothDeleted)
{
    const GameEntry one = Record("Game One", "SLUS_100.01", 1);
    const GameEntry two = Record("Game Two", "SLUS_100.02", 1);
    const GameEntry kept = Record("Kept", "SLUS_100.03", 1);
    // Whether the two runs collide depends on timing, so one round would prove little. Each round
    // has a fresh drive, as the deletes use it up.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir drive;
        WriteListFile(drive.Path(), {one, two, kept});
        for (const GameEntry& game : {one, two, kept})
            WriteSmallGame(drive.Path(), game, 100);

        // Both are started before either is waited for, so that they can overlap; the order of the
        // waits below doesn't matter.
        CliChild first({"delete", drive.Path(), "Game One"});
        CliChild second({"delete", drive.Path(), "Game Two"});
        const CliResult a = first.Wait();
        const CliResult b = second.Wait();

        EXPECT_EQ(a.Status, 0) << a.Err;
        EXPECT_EQ(b.Status, 0) << b.Err;
        // Compared byte for byte: a delete that wrote back a list read before the other's change
        // would bring that game's record back.
        EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({kept})) << "a game came back";
        EXPECT_FALSE(PathExists(drive.File(PartName(one, 0))));
        EXPECT_FALSE(PathExists(drive.File(PartName(two, 0))));
        EXPECT_TRUE(PathExists(drive.File(PartName(kept, 0))));
        // One failing round is enough; the rest would only repeat the message.
        if (HasFailure())
            break;
    }
}

struct WaitCase {
    const char* Label;
    std::vector<std::string> Args;  // the command, then what follows the folder
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.Label; }

class WaitingWriter : public LockedDrive<WaitCase> {
protected:
    // Puts the folder after the command: {"rename", "Game", "Renamed"} becomes rename, the drive's
    // path, Game, Renamed. A case needs at least the command, or begin() + 1 would pass the end.
    std::vector<std::string> Args() const
    {
        std::vector<std::string> args{GetParam().Args[0], drive.Path()};
        args.insert(args.end(), GetParam().Args.begin() + 1, GetParam().Args.end());
        return args;
    }

    // Not on the drive at first; the test writes it as the change made by the lock's holder.
    GameEntry added = Record("Added Meanwhile", "SLUS_300.00", 1);
};

TEST_P(WaitingWriter, SaysSoAndAppliesToTheListAsItIsWhenTheLockIsFree)
{
    CliChild child(Args());
    ASSERT_TRUE(SaysItWaitsForTheDrive(child)) << child.ErrSoFar();
    EXPECT_TRUE(PathExists(drive.File(PartName(game, 0)))) << "changed without the lock";
    // Has to come before Release(), or the child could read the list without the added record.
    WriteListFile(drive.Path(), {game, added});  // the holder's own change
    lock.Release();
    const CliResult result = child.Wait();

    EXPECT_EQ(result.Status, 0) << result.Err;
    const std::string list = ReadBytes(drive.File("ul.cfg"));
    EXPECT_NE(list.find(RecordBytes({added})), std::string::npos) << "the holder's record is lost";
    // A record takes 64 bytes. The holder left two: a delete takes one away (64), a rename keeps
    // both (128).
    EXPECT_EQ(list.size(), GetParam().Args[0] == "delete" ? 64u : 128u);
    // Holds for both commands, as the part's name is built from the game's: delete removes the
    // file, rename gives it another name.
    EXPECT_FALSE(PathExists(drive.File(PartName(game, 0))));
}

TEST_P(WaitingWriter, CtrlCEndsTheWaitAndChangesNothing)
{
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    const std::vector<std::string> names = ListNames(drive.Path());
    CliChild child(Args());
    ASSERT_TRUE(SaysItWaitsForTheDrive(child)) << child.ErrSoFar();
    child.Signal(SIGINT);
    const CliResult result = child.Wait();

    EXPECT_TRUE(result.Exited);
    // 128 + SIGINT (2). Together with Exited it shows that the program caught the signal and ended
    // by itself.
    EXPECT_EQ(result.Status, 130) << result.Err;
    EXPECT_NE(result.Err.find("nothing was changed"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
    // The names are compared too, so that a temporary file left in the folder would fail the test.
    EXPECT_EQ(ListNames(drive.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(Changes, WaitingWriter,
                         ::testing::Values(WaitCase{"Delete", {"delete", "Game"}},
                                           WaitCase{"Rename", {"rename", "Game", "Renamed"}}),
                         [](const auto& info) { return std::string(info.param.Label); });

// A temporary list is a leftover only when no change is under way: check looks for them once
// the change that holds the drive has ended.
TEST(CliWriters, CheckTakesNoTemporaryListOfAChangeUnderWayForALeftover)
{
    TempDir drive;
    const GameEntry game = Record("Game", "SLUS_200.00", 1);
    WriteListFile(drive.Path(), {game});
    WriteSmallGame(drive.Path(), game, 100);
    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    int error = 0;
    FolderLock lock = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(lock.Held()) << error;
    // Named after this test's own process, which is alive while check runs; for pid 4242 it is
    // zandrel-4242-1.tmp.
    const std::string underWay = drive.File("zandrel-" + std::to_string(::getpid()) + "-1.tmp");
    WriteBytes(underWay, RecordBytes({game}));

    CliChild check({"check", drive.Path()});
    ASSERT_TRUE(SaysItWaitsForTheDrive(check)) << check.ErrSoFar();
    // The rename puts the temporary list in place of ul.cfg and takes its old name away in one
    // step. It comes before Release(), so nothing is left over once check gets the drive.
    std::rename(underWay.c_str(), drive.File("ul.cfg").c_str());  // the change ends
    lock.Release();
    const CliResult result = check.Wait();

    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    // The whole rest of the output must be this one line, so a reported leftover would fail here.
    EXPECT_EQ(AfterDriveSection(result.Out), "Game: sound\n");
}

} // namespace
