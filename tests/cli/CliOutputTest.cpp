// SPDX-License-Identifier: GPL-3.0-or-later
// stdout that cannot take the output: a full device fails every command that prints, with one
// line that says why; a reader that left early ends the run quietly.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "IsoImage.h"
#include "DiscImages.h"
#include "TempDir.h"

namespace {

// Runs zandrel-cli with its stdout on a descriptor that refuses the output and checks how the run
// ends. CliOutput builds a drive and an image for each command, swaps the placeholder words for
// their paths and puts stdout on /dev/full; the command must then exit with 1 and leave this line
// last on stderr. CliClosedPipe passes the write end of a pipe whose read end is already closed;
// there stderr must stay empty, whether SIGPIPE kills the program or is ignored.
const std::string FullDeviceLine =
    "zandrel-cli: cannot write the output: No space left on device\n";

// A drive of 150 sound games: its list and check outputs are longer than stdout's buffer, so
// that a write fails before the last one. "DRIVE", "IMAGE" and "OUTPUT" in a command's words
// stand for the drive folder, an image to add and a file to export to.
class CliOutput : public ::testing::TestWithParam<std::vector<std::string>> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
        std::vector<GameEntry> games;
        for (unsigned i = 0; i < 150; ++i) {
            // Both names fit with their closing zero: the last pair is "Game 149" (8 characters)
            // and "SLUS_149.00" (11).
            char name[16], bootId[16];
            std::snprintf(name, sizeof name, "Game %03u", i);
            std::snprintf(bootId, sizeof bootId, "SLUS_%03u.00", i);
            games.push_back(Record(name, bootId, 1));
            WriteSmallGame(drive, games.back(), 4096);
        }
        WriteListFile(drive, games);
        // The image's boot ID differs from those of the 150 games, so the added game shares none
        // of theirs.
        ASSERT_TRUE(MakeIsoImage(work.File("game.iso"),
                                 {{"SYSTEM.CNF", SystemCnfText("SLES_500.01")}}));
    }

    // Works on a copy, since the parameter is const. Only a whole word is replaced, so "Game 000"
    // or "--name" passes through unchanged.
    std::vector<std::string> Words() const
    {
        std::vector<std::string> words = GetParam();
        for (std::string& word : words)
            if (word == "DRIVE")
                word = drive;
            else if (word == "IMAGE")
                word = work.File("game.iso");
            else if (word == "OUTPUT")
                word = work.File("exported.iso");
        return words;
    }

    TempDir work;
    // Initialised from work, so it must stay declared after it.
    const std::string drive = work.File("drive");
};

TEST_P(CliOutput, AFullDeviceFailsTheCommandWithTheReason)
{
    // Each write to /dev/full fails with ENOSPC, the error whose text ends FullDeviceLine. With
    // O_CLOEXEC the child keeps only the duplicate made for its stdout.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const CliResult result = RunCliOnto(full, Words());
    ::close(full);

    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    // Guards the subtraction below: with a shorter Err the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(result.Err.size(), FullDeviceLine.size()) << result.Err;
    EXPECT_EQ(result.Err.substr(result.Err.size() - FullDeviceLine.size()), FullDeviceLine);
    // find gives the first occurrence; when that is also the one at the end, the line stands there
    // exactly once.
    EXPECT_EQ(result.Err.find(FullDeviceLine), result.Err.size() - FullDeviceLine.size())
        << "said once: " << result.Err;
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommandThatPrints, CliOutput,
    ::testing::Values(std::vector<std::string>{"list", "DRIVE"},
                      std::vector<std::string>{"list", "DRIVE", "--json"},
                      std::vector<std::string>{"check", "DRIVE"},
                      std::vector<std::string>{"check", "DRIVE", "--json"},
                      std::vector<std::string>{"add", "DRIVE", "IMAGE", "--name", "Added"},
                      std::vector<std::string>{"delete", "DRIVE", "Game 000"},
                      std::vector<std::string>{"rename", "DRIVE", "Game 000", "Renamed"},
                      std::vector<std::string>{"export", "DRIVE", "Game 000", "OUTPUT"},
                      std::vector<std::string>{"--version"},
                      std::vector<std::string>{"--help"},
                      std::vector<std::string>{"help"},
                      std::vector<std::string>{"help", "list"},
                      std::vector<std::string>{"list", "--help"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
        // Test names may hold only letters, digits and underscores, and must differ. {"list",
        // "DRIVE", "--json"} becomes list_DRIVE_optjson; without "opt", "--help" and "help" would
        // both be labelled help.
        std::string label;
        for (const std::string& word : info.param) {
            label += label.empty() ? "" : "_";
            for (char c : word.rfind("--", 0) == 0 ? "opt" + word.substr(2) : word)
                if (std::isalnum(static_cast<unsigned char>(c)))
                    label += c;
        }
        return label;
    });

// A pipe whose reader is gone, as after `zandrel-cli list | head -0`.
class CliClosedPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One game is enough: the list needs something to print, as only a write meets the closed
        // pipe.
        const GameEntry game = Record("Game", "SLUS_203.12", 1);
        WriteListFile(drive.Path(), {game});
        WriteSmallGame(drive.Path(), game, 4096);
    }

    // The read end is closed before the child starts, so its first write already finds no reader
    // and no timing is involved. If the pipe can't be made, the default result (not Exited, Signal
    // 0) fails both tests.
    CliResult ListInto(const std::vector<std::string>& launcher)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        ::close(ends[0]);
        const CliResult result = RunCliOnto(ends[1], {"list", drive.Path()}, launcher);
        ::close(ends[1]);
        return result;
    }

    TempDir drive;
};

TEST_F(CliClosedPipe, TheSignalEndsTheRunWithoutAWord)
{
    const CliResult result = ListInto({});
    EXPECT_FALSE(result.Exited);
    EXPECT_EQ(result.Signal, SIGPIPE);
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliClosedPipe, IgnoredSignalEndsQuietlyWithTheSignalsStatus)
{
    // The last "sh" becomes $0, so "$@" is the program and its arguments. An ignored signal stays
    // ignored across exec, and exec keeps the process, so the status read is zandrel-cli's own.
    const CliResult result = ListInto({"/bin/sh", "-c", "trap '' PIPE; exec \"$@\"", "sh"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 128 + SIGPIPE);
    EXPECT_EQ(result.Err, "");
}

} // namespace
