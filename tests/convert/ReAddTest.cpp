// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a game that is already on the drive, and adds that run at the same time: the old game
// stays whole until the new one is and its parts never mix with the new ones, nothing is
// written through a link, and no add loses another's record.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DiskFolder.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameFiles.h"
#include "GameRecord.h"
#include "IsoImage.h"
#include "RecordingReport.h"
#include "TempDir.h"
#include "UniqueFd.h"

namespace {

constexpr std::int64_t G = std::int64_t(1) << 30;
const std::string BootId = "SLUS_123.45";

std::string Part(unsigned index)
{
    return PartNameOf("Game", BootId, index);
}

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A part file of `size` bytes that takes no room: `head` at its start, a hole after it.
void WriteSparsePart(const std::string& path, std::int64_t size, const std::string& head)
{
    WriteBytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

class ReAdd : public ::testing::Test {
protected:
    // A PS2 image of the game's boot id whose bytes differ from every other one made here.
    std::string Image(const std::string& file, std::uint32_t seed, std::int64_t extendTo = 0)
    {
        const std::string iso = images.File(file);
        EXPECT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(BootId)},
                                       {"DATA.BIN", NoisyBytes(200000, seed)}},
                                 IsoTool::Genisoimage, extendTo));
        return iso;
    }

    // The game as a first add leaves it, with another game's record before it.
    void AddOldGame()
    {
        WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Other", "ul.SLES_500.01", 1, 0x14, 8)}));
        auto first = Convert(Image("old.iso", 1), drive.Path(), "Game");
        ASSERT_TRUE(first->Result) << first->Report.FailureText();
        oldPart = ReadBytes(drive.File(Part(0)));
        oldList = ReadBytes(drive.File("ul.cfg"));
        oldNames = ListNames(drive.Path());
    }

    void ExpectOldGameAsItWas()
    {
        EXPECT_TRUE(ReadBytes(drive.File(Part(0))) == oldPart) << "the old part was replaced";
        EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == oldList) << "the list was changed";
    }

    TempDir images;
    TempDir drive;
    std::string oldPart, oldList;
    std::vector<std::string> oldNames;
};

// A link in the drive where a part is about to be made, pointing at a file outside the folder.
struct LinkCase {
    const char* Label;
    bool GameThere;  // the game is on the drive already
    const char* Tail;  // after the name of part 00
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.Label;
}

class LinksInTheWay : public ReAdd, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinksInTheWay, AreNeverWrittenThroughAndThePartIsAFileOfItsOwn)
{
    const LinkCase& c = GetParam();
    if (c.GameThere)
        AddOldGame();
    TempDir outside;
    const std::string target = outside.File("precious");
    WriteBytes(target, "outside the drive");
    const std::string link = drive.File(Part(0) + c.Tail);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    const std::string iso = Image("new.iso", 2);
    auto run = Convert(iso, drive.Path(), "Game");
    EXPECT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(ReadBytes(target) == "outside the drive") << "the link was written through";
    EXPECT_TRUE(IsRegularFile(drive.File(Part(0))));
    EXPECT_TRUE(ReadBytes(drive.File(Part(0))) == ReadBytes(iso));
    EXPECT_FALSE(PathExists(drive.File(Part(0) + ".new")));
}

INSTANTIATE_TEST_SUITE_P(
    Places, LinksInTheWay,
    ::testing::Values(LinkCase{"newPartOfAGameOnTheDrive", true, ".new"},
                      LinkCase{"newPartOfAFirstAdd", false, ".new"},
                      LinkCase{"partOfAFirstAdd", false, ""}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Label); });

// The list is found unreadable before a single part is written, not after the old parts are
// gone.
TEST_F(ReAdd, UnreadableListLeavesTheOldGameByteIdenticalAndCopiesNothing)
{
    AddOldGame();
    // A folder in the list's place cannot be read, not even by root.
    ASSERT_EQ(::rename(drive.File("ul.cfg").c_str(), drive.File("kept.cfg").c_str()), 0);
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(drive.File("ul.cfg/inside"))), 0);

    RecordingReport report;
    EXPECT_FALSE(RunConversion(Request(Image("new.iso", 2), drive.Path(), "Game"), report));
    EXPECT_NE(report.FailureText().find("ul.cfg\" is not a regular file"), std::string::npos)
        << report.FailureText();
    EXPECT_EQ(std::count(report.Statuses.begin(), report.Statuses.end(), wxT("Creating game parts.")),
              0);
    EXPECT_TRUE(ReadBytes(drive.File(Part(0))) == oldPart) << "the old part was replaced";
    EXPECT_TRUE(ReadBytes(drive.File("kept.cfg")) == oldList);
    EXPECT_EQ(ListNames(drive.Path()),
              (std::vector<std::string>{"kept.cfg", "org.ul.cfg", Part(0), "ul.cfg"}));
}

// A game of three parts added again from an image of one: the old parts 01 and 02 belong to
// no game any more and go with the old part 00.
TEST_F(ReAdd, FromASmallerImageRemovesTheOldPartsTheNewGameHasNot)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Game", "ul." + BootId, 3, 0x14, 8)}));
    WriteSparsePart(drive.File(Part(0)), G, "old 0");
    WriteSparsePart(drive.File(Part(1)), G, "old 1");
    WriteSparsePart(drive.File(Part(2)), 5000, "old 2");

    const std::string iso = Image("new.iso", 2);
    auto run = Convert(iso, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_EQ(ListNames(drive.Path()), (std::vector<std::string>{"org.ul.cfg", Part(0), "ul.cfg"}));
    EXPECT_TRUE(ReadBytes(drive.File(Part(0))) == ReadBytes(iso));
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) ==
                RecordBytes({EntryOf("Game", "ul." + BootId, 1, 0x14, 8)}));
}

// A ".new" part that another zandrel holds is its run's; one that nobody holds is a leftover.
struct LeftoverCase {
    const char* Label;
    bool Held;
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.Label;
}

class NewPartThere : public ReAdd, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(NewPartThere, HeldFailsTheAddAndALeftoverGoes)
{
    AddOldGame();
    const std::string beside = drive.File(Part(0) + ".new");
    WriteBytes(beside, "another run's copy");
    const UniqueFd holder(::open(beside.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(holder.IsOpen());
    if (GetParam().Held) {
        ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0);
    }

    const std::string iso = Image("new.iso", 2);
    auto run = Convert(iso, drive.Path(), "Game");
    if (GetParam().Held) {
        EXPECT_FALSE(run->Result);
        EXPECT_EQ(run->Report.FailureText(), "Another zandrel is adding this game.");
        EXPECT_TRUE(ReadBytes(beside) == "another run's copy") << "the held part was written";
        ExpectOldGameAsItWas();
        return;
    }
    EXPECT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(ReadBytes(drive.File(Part(0))) == ReadBytes(iso));
    EXPECT_FALSE(PathExists(beside));
}

INSTANTIATE_TEST_SUITE_P(Holders, NewPartThere,
                         ::testing::Values(LeftoverCase{"heldByAnotherRun", true},
                                           LeftoverCase{"leftByAnInterruptedRun", false}),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) {
                             return std::string(info.param.Label);
                         });

// "Gamma zzwzz" and "Gamma 8Gs1c" have one checksum, so on one disc their part files have the
// same names: the add of the second would put its parts under the first game's record.
TEST_F(ReAdd, UnderAnotherGamesPartNamesIsRefusedWithNothingChanged)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Gamma zzwzz", "ul." + BootId, 1, 0x14, 8)}));
    const std::string held = drive.File(PartNameOf("Gamma zzwzz", BootId, 0));
    WriteBytes(held, "the first game's part");
    const std::vector<std::string> before = ListNames(drive.Path());
    ASSERT_EQ(PartNameOf("Gamma 8Gs1c", BootId, 0), PartNameOf("Gamma zzwzz", BootId, 0));

    auto run = Convert(Image("new.iso", 2), drive.Path(), "Gamma 8Gs1c");

    EXPECT_FALSE(run->Result);
    EXPECT_EQ(run->Report.FailureText(),
              "Cannot add \"Gamma 8Gs1c\": its part files would have the names of the part files "
              "of the game \"Gamma zzwzz\" (both names have the same checksum). Choose another "
              "name.");
    EXPECT_TRUE(ReadBytes(held) == "the first game's part");
    EXPECT_EQ(ListNames(drive.Path()), before);
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) ==
                RecordBytes({EntryOf("Gamma zzwzz", "ul." + BootId, 1, 0x14, 8)}));
}

// While another zandrel changes the drive the run waits, says so once, and then goes on.
TEST_F(ReAdd, WaitsForTheFolderLockAndSaysSo)
{
    int error = 0;
    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    FolderLock other = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(other.Held()) << error;

    std::atomic<bool> waiting{false};
    bool result = false;
    std::size_t failures = 0;
    const std::string iso = Image("new.iso", 2);
    std::thread run([&] {
        RecordingReport report;
        report.OnStatus = [&](const wxString& text) {
            if (text == wxT("Waiting for another zandrel on this drive ..."))
                waiting = true;
        };
        result = RunConversion(Request(iso, drive.Path(), "Game"), report);
        failures = report.Failures.size();
    });
    for (int i = 0; i < 100 && !waiting; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool sawWaiting = waiting;
    const std::vector<std::string> whileWaiting = ListNames(drive.Path());
    other.Release();
    run.join();

    EXPECT_TRUE(sawWaiting);
    EXPECT_TRUE(whileWaiting.empty()) << "the run wrote while another held the drive";
    EXPECT_TRUE(result);
    EXPECT_EQ(failures, 0u);
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) ==
                RecordBytes({EntryOf("Game", "ul." + BootId, 1, 0x14, 8)}));
}

// Two adds of different games into one folder at the same time, many times over: every add
// that says it added its game has its record in the list.
TEST_F(ReAdd, TwoAddsAtOnceKeepBothRecords)
{
    const std::string first = Image("first.iso", 3);
    const std::string secondIso = images.File("second.iso");
    ASSERT_TRUE(MakeIsoImage(secondIso, {{"SYSTEM.CNF", SystemCnfText("SLES_543.21")},
                                         {"DATA.BIN", NoisyBytes(200000, 4)}}));
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        TempDir folder;
        bool results[2] = {false, false};
        std::thread one([&] { results[0] = Convert(first, folder.Path(), "One")->Result; });
        std::thread two([&] { results[1] = Convert(secondIso, folder.Path(), "Two")->Result; });
        one.join();
        two.join();
        ASSERT_TRUE(results[0] && results[1]) << "round " << round;
        const std::string list = ReadBytes(folder.File("ul.cfg"));
        const std::string one64 = RecordBytes({EntryOf("One", "ul." + BootId, 1, 0x14, 8)});
        const std::string two64 = RecordBytes({EntryOf("Two", "ul.SLES_543.21", 1, 0x14, 8)});
        if (!(list == one64 + two64 || list == two64 + one64))
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds of 20 that lost a record";
}

// Two adds of the same game at the same time, many times over: one may find the other at work
// and say so, but the game ends up whole, from one of the two images, under one record.
TEST_F(ReAdd, TwoAddsOfOneGameAtOnceLeaveItWholeFromOneImage)
{
    const std::vector<std::string> isos{Image("first.iso", 5), Image("second.iso", 6)};
    const std::vector<std::string> bytes{ReadBytes(isos[0]), ReadBytes(isos[1])};
    int refused = 0;
    for (int round = 0; round < 20; ++round) {
        TempDir folder;
        std::unique_ptr<RunOutcome> runs[2];
        std::thread one([&] { runs[0] = Convert(isos[0], folder.Path(), "Game"); });
        std::thread two([&] { runs[1] = Convert(isos[1], folder.Path(), "Game"); });
        one.join();
        two.join();
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(runs[0]->Result || runs[1]->Result);
        for (const auto& run : runs)
            if (!run->Result) {
                EXPECT_EQ(run->Report.FailureText(), "Another zandrel is adding this game.");
                ++refused;
            }
        std::vector<std::string> names = ListNames(folder.Path());
        names.erase(std::remove(names.begin(), names.end(), "org.ul.cfg"), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{Part(0), "ul.cfg"}));
        const std::string part = ReadBytes(folder.File(Part(0)));
        EXPECT_TRUE(part == bytes[0] || part == bytes[1]);
        EXPECT_TRUE(ReadBytes(folder.File("ul.cfg")) ==
                    RecordBytes({EntryOf("Game", "ul." + BootId, 1, 0x14, 8)}));
    }
    std::printf("[ figures  ] 20 rounds of two adds of one game: %d refused as already being added\n",
                refused);
}

// An old part that cannot be moved aside (a mount point cannot be renamed): the new parts
// never take the place of any old one, and the old game stays whole. Run in a child of its
// own mount namespace, so that the mount ends with it.
TEST(ReAddWithAStuckPart, LeavesEveryOldPartInPlace)
{
    TempDir images;
    TempDir drive("/dev/shm");
    const std::string iso = images.File("new.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(BootId)}}, IsoTool::Genisoimage,
                             G + 300000));
    const std::string list = RecordBytes({EntryOf("Game", "ul." + BootId, 2, 0x14, 8)});
    WriteBytes(drive.File("ul.cfg"), list);
    WriteSparsePart(drive.File(Part(0)), G, "old 0");
    WriteSparsePart(drive.File(Part(1)), 4000, "old 1");
    const ino_t part0 = InodeOf(drive.File(Part(0)));
    const ino_t part1 = InodeOf(drive.File(Part(1)));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string stuck = drive.File(Part(1));
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(stuck.c_str(), stuck.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(2);
        RecordingReport report;
        const bool result = RunConversion(Request(iso, drive.Path(), "Game"), report);
        const bool named = report.FailureText().find(Part(1)) != std::string::npos;
        std::fprintf(stderr, "%s\n", report.FailureText().c_str());
        ::_exit(!result && named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the add did not fail on the part it could not move";
    EXPECT_EQ(InodeOf(drive.File(Part(0))), part0) << "part 00 was replaced";
    EXPECT_EQ(InodeOf(drive.File(Part(1))), part1) << "part 01 was replaced";
    EXPECT_TRUE(ReadBytes(drive.File(Part(1))) == "old 1" + std::string(4000 - 5, '\0'));
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == list);
    EXPECT_EQ(ListNames(drive.Path()), (std::vector<std::string>{Part(0), Part(1), "ul.cfg"}));
}

} // namespace
