// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli killed with SIGKILL at random moments of a rename, a re-add and a delete on a
// real FAT32 drive (fusefat), where a part file has no second name and the parts move one at a
// time. After each run the next command (`list`) must show every game whole under one of its
// names: never short of a part, never with parts under two names or of two images, never
// "Corrupted". ZANDREL_FAT_KILL_RUNS sets the number of runs (bench/fat-kill-bench.sh runs
// hundreds), ZANDREL_KILL_SEED the seed.
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Fat32Image.h"
#include "FaultSupport.h"
#include "IsoImage.h"

namespace {

const std::string BigBoot = "SLUS_600.00";
const std::string GameBoot = "SLUS_777.77";
const std::vector<std::string> BigNames{"Big A", "Big B"};

int FromEnvironment(const char* name, int otherwise)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : otherwise;
}

struct Figures {
    int Runs = 0, Killed = 0, CutShort = 0, Whole = 0, Short = 0, Mixed = 0, Corrupted = 0;
};

class KilledOnFat32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_FAT32(fat);
        ASSERT_TRUE(fat.Mount()) << "fusefat did not mount the image";
        for (int i = 0; i < 2; ++i) {
            images.push_back(imageDir.File("game" + std::to_string(i) + ".iso"));
            MakeGameImage(images.back(), SystemCnfText(GameBoot), 300000 + 200000 * i, 11 + i);
            imageBytes.push_back(ReadBytes(images.back()));
        }
        const CliRun added = RunCli({"add", Drive(), images[0], "--name", "Game"});
        ASSERT_EQ(added.Status, 0) << added.Err;
        PutBigBack();
    }

    std::string Drive() const { return fat.MountPoint(); }
    std::string At(const std::string& name) const { return Drive() + "/" + name; }
    static std::string Marker(unsigned part)
    {
        return "part " + std::to_string(part) + " of Big " + std::string(4000 + part, 'x');
    }

    std::vector<GameEntry> List() { return WholeRecords(ReadBytes(At("ul.cfg"))).value_or(std::vector<GameEntry>()); }

    // A file written afresh: fusefat truncates a file it opens with O_TRUNC wrongly (fsck.fat
    // then finds its chain longer than its size), and a later rename over it breaks the FATs.
    void WriteAfresh(const std::string& name, const std::string& bytes)
    {
        std::remove(At(name).c_str());
        WriteBytes(At(name), bytes);
    }

    // Big, three parts of its own bytes, back under its first name after a delete.
    void PutBigBack()
    {
        std::vector<GameEntry> entries = List();
        for (unsigned i = 0; i < 3; ++i)
            WriteAfresh(PartNameOf(BigNames[0], BigBoot, i), Marker(i));
        entries.push_back(Record(BigNames[0], "ul." + BigBoot, 3, MediaDVD));
        WriteAfresh("ul.cfg", RecordBytes(entries));
    }

    // What an interrupted add writes beside, and temporary lists, go between runs.
    void Tidy()
    {
        for (const std::string& name : ListNames(Drive()))
            if (name.rfind("zandrel-", 0) == 0 ||
                (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0))
                std::remove(At(name).c_str());
    }

    // Big under `name`: whole (every part its own bytes), short, or mixed (a part of it
    // under the other name too).
    enum class State { Whole, Short, Mixed };
    State BigState(const std::string& name)
    {
        const std::string& other = name == BigNames[0] ? BigNames[1] : BigNames[0];
        bool whole = true, elsewhere = false;
        for (unsigned i = 0; i < 3; ++i) {
            const std::string part = At(PartNameOf(name, BigBoot, i));
            whole = whole && PathExists(part) && ReadBytes(part) == Marker(i);
            elsewhere = elsewhere || PathExists(At(PartNameOf(other, BigBoot, i)));
        }
        return elsewhere ? State::Mixed : whole ? State::Whole : State::Short;
    }

    // Game: one part, all of one image.
    State GameState(const GameEntry& entry)
    {
        const std::string part = At(PartNameOf("Game", GameBoot, 0));
        if (!PathExists(part) || entry.Parts != 1)
            return State::Short;
        const std::string bytes = ReadBytes(part);
        return bytes == imageBytes[0] || bytes == imageBytes[1] ? State::Whole : State::Mixed;
    }

    // Whether the first step of a change (not its intent file) has happened: a rename's first
    // part under the new name, a re-add's old part 00 kept aside, a delete's record gone (the
    // list of two games down to one).
    std::function<bool()> FirstStepShows(int op, const std::vector<std::string>& args)
    {
        if (op == 0)
            return [part = At(PartNameOf(args[3], BigBoot, 0))] { return PathExists(part); };
        if (op == 1)
            return [kept = At(PartNameOf("Game", GameBoot, 0) + ".old")] { return PathExists(kept); };
        // Looked at, never read: fusefat mixes up two readers of one file.
        return [list = At("ul.cfg")] {
            struct stat info {};
            return ::lstat(list.c_str(), &info) == 0 && info.st_size == sizeof(GameEntry);
        };
    }

    void Count(State state, Figures& figures, const std::string& what)
    {
        if (state == State::Whole)
            return;
        ADD_FAILURE() << what << (state == State::Short ? " is short of a part" : " is mixed");
        ++(state == State::Short ? figures.Short : figures.Mixed);
    }

    Fat32Image fat{96};
    TempDir imageDir;
    std::vector<std::string> images, imageBytes;
};

} // namespace

TEST_F(KilledOnFat32, NextCommandShowsEveryGameWholeUnderOneOfItsNames)
{
    const int runs = FromEnvironment("ZANDREL_FAT_KILL_RUNS", 9);
    const unsigned seed = static_cast<unsigned>(FromEnvironment("ZANDREL_KILL_SEED", 2024));
    std::mt19937 random(seed);
    Figures figures;
    std::string bigName = BigNames[0];
    int nextImage = 1;
    for (int run = 0; run < runs && !HasFailure(); ++run) {
        const int op = run % 3;
        std::vector<std::string> args;
        if (op == 0)
            args = {"rename", Drive(), bigName, bigName == BigNames[0] ? BigNames[1] : BigNames[0]};
        else if (op == 1)
            args = {"add", Drive(), images[nextImage], "--name", "Game"};
        else
            args = {"delete", Drive(), bigName};
        nextImage = 1 - nextImage;

        // Half the runs die at any moment of the run; the others a little after the change's
        // first step shows (the program slowed down from then on): inside its steps' window.
        const std::string before = RunCli({"list", Drive()}).Out;
        CliRun done;
        if (run % 2 == 0) {
            done = RunCli(args, std::chrono::microseconds(random() % (op == 1 ? 400000 : 120000)));
        } else {
            const auto begun = FirstStepShows(op, args);
            done = RunCliKilledAfter(args, begun, begun, std::chrono::microseconds(random() % 4000));
        }
        SCOPED_TRACE("run " + std::to_string(run) + ": " + args[0] + (done.Killed ? " (killed)" : ""));
        ++figures.Runs;
        if (done.Killed)
            ++figures.Killed;
        else
            EXPECT_EQ(done.Status, 0) << done.Err << "the drive before: " << before;
        if (done.Killed && PathExists(At("zandrel.intent")))
            ++figures.CutShort;  // killed between the first step and the last

        const CliRun next = RunCli({"list", Drive()});
        EXPECT_EQ(next.Status, 0) << next.Err;
        EXPECT_FALSE(PathExists(At("zandrel.intent"))) << "the next command left the change cut short";
        std::istringstream lines(next.Out);
        for (std::string line; std::getline(lines, line);)
            if (line.find("\tCorrupted\t") != std::string::npos) {
                ++figures.Corrupted;
                ADD_FAILURE() << "list shows a Corrupted game: " << line;
            }

        const std::vector<GameEntry> entries = List();
        int bigs = 0, games = 0;
        bool whole = true;
        for (const GameEntry& entry : entries) {
            const std::string name = NameBytes(entry);
            const State state = name == "Game" ? GameState(entry) : BigState(name);
            (name == "Game" ? games : bigs) += 1;
            if (name != "Game")
                bigName = name;
            whole = whole && state == State::Whole;
            Count(state, figures, name);
        }
        EXPECT_EQ(games, 1) << "the re-added game is gone or doubled";
        const bool deleted = op == 2 && bigs == 0;
        EXPECT_TRUE(bigs == 1 || deleted) << bigs << " records of Big";
        if (deleted) {
            for (const std::string& name : BigNames)
                for (unsigned i = 0; i < 3; ++i)
                    EXPECT_FALSE(PathExists(At(PartNameOf(name, BigBoot, i))))
                        << "a part of the deleted game stays";
        }
        if (whole && !HasFailure())
            ++figures.Whole;
        Tidy();
        if (deleted) {
            PutBigBack();
            bigName = BigNames[0];
        }
    }
    std::printf("[ figures  ] FAT32 through fusefat, seed %u: %d runs (renames, re-adds, deletes "
                "in turn), %d killed, %d of them between a change's first step and its last; afterwards "
                "%d whole, %d short, %d mixed, %d Corrupted\n",
                seed, figures.Runs, figures.Killed, figures.CutShort, figures.Whole, figures.Short,
                figures.Mixed, figures.Corrupted);
    EXPECT_GT(figures.Killed, 0) << "no run was cut short";
    ASSERT_TRUE(fat.Unmount());
    const CommandOutput fsck = fat.Fsck();
    EXPECT_EQ(fsck.Status, 0) << fsck.Text;
}
