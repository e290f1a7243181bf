// SPDX-License-Identifier: GPL-3.0-or-later
// A change cut short, as its intent file describes it: `list` finishes it and says so once on
// stderr; an intent file that cannot be acted on is named by `check` and stops every change.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ChangeIntent.h"
#include "CliDrive.h"
#include "CliRunner.h"
#include "GameEntry.h"
#include "TempDir.h"

namespace {

// Puts a drive in the state that a change leaves when it stops half way, then runs the program on
// it and checks its output, its exit status and the files that remain. Both tests write the list
// file and the games first and the intent file last, because the next command run on the folder
// already reacts to it. One intent can be finished and is gone after a single run; the other
// cannot, so it stays and blocks changes.
const GameEntry Game = Record("Old Name", "SLUS_203.12", 1);
const GameEntry Other = Record("Other", "SCES_500.01", 1);

GameEntry Named(GameEntry entry, const std::string& name)
{
    SetNameBytes(entry, name);
    return entry;
}

} // namespace

TEST(CliIntent, ListFinishesARenameCutShortAndSaysSoOnce)
{
    TempDir drive;
    WriteListFile(drive.Path(), {Game, Other});
    WriteSmallGame(drive.Path(), Game, 4096);
    WriteSmallGame(drive.Path(), Other, 4096);
    const GameEntry renamed = Named(Game, "New Name");
    // No step of the rename is done yet: the list still holds "Old Name" and the part still has
    // its old file name, so the run has to change both.
    ChangeIntent intent;
    intent.Action = IntentAction::Rename;
    intent.Record = Game;
    intent.NewName = "New Name";
    intent.Moves = {{PartName(Game, 0), PartName(renamed, 0)}};
    WriteBytes(drive.File(IntentFileName), EncodeIntent(intent));

    const CliResult first = RunCli({"list", drive.Path()});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Err, "An interrupted rename of \"Old Name\" was finished.\n");
    EXPECT_EQ(first.Out.find("New Name\tDVD\t4.00 KB\t"), 0u) << first.Out;
    EXPECT_TRUE(PathExists(drive.File(PartName(renamed, 0))));
    EXPECT_FALSE(PathExists(drive.File(IntentFileName)));

    const CliResult second = RunCli({"list", drive.Path()});
    EXPECT_EQ(second.Err, "");
    EXPECT_EQ(second.Out, first.Out);
}

TEST(CliIntent, CheckNamesAnIntentFileItCannotActOnAndChangesAreRefused)
{
    TempDir drive;
    WriteListFile(drive.Path(), {Other});
    WriteSmallGame(drive.Path(), Other, 4096);
    // Written by hand instead of with EncodeIntent, to get a first line that the program does not
    // accept.
    WriteBytes(drive.File(IntentFileName), "zandrel-intent 9\naction rename\nend\n");

    const CliResult check = RunCli({"check", drive.Path()});
    EXPECT_EQ(check.Status, 1) << "check calls a drive with an unfinished change sound";
    EXPECT_NE(check.Out.find("  zandrel.intent: it was written by another version of zandrel\n"),
              std::string::npos)
        << check.Out;
    const CliResult json = RunCli({"check", drive.Path(), "--json"});
    EXPECT_EQ(nlohmann::json::parse(json.Out)["unfinished_change"],
              nlohmann::json::array({"zandrel.intent: it was written by another version of zandrel"}));

    // Other is listed and has its part, so only the intent file stands in the way of this delete.
    const CliResult deleted = RunCli({"delete", drive.Path(), "Other"});
    EXPECT_EQ(deleted.Status, 1);
    EXPECT_NE(deleted.Err.find("could not be acted on: it was written by another version"),
              std::string::npos)
        << deleted.Err;
    EXPECT_TRUE(PathExists(drive.File(PartName(Other, 0))));
    EXPECT_TRUE(PathExists(drive.File(IntentFileName)));
}
