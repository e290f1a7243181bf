// SPDX-License-Identifier: GPL-3.0-or-later
// Odd files in a drive folder as an unlucky or hostile user leaves them: a list file that is a
// pipe, a link or far too long, files of another user, parts that are links. No command waits
// for ever, follows a link out of the folder or changes a mode it was not asked to change.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "TempDir.h"

using namespace std::chrono_literals;

namespace {

constexpr uid_t User = 1234;
constexpr gid_t Group = 5678;

unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
}

// Two whole games of one part each.
class CliOddDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {one, two});
        WriteSmallGame(drive.Path(), one, 100);
        WriteSmallGame(drive.Path(), two, 200);
    }

    TempDir drive;
    TempDir outside;
    GameEntry one = Record("One", "SLUS_203.12", 1);
    GameEntry two = Record("Two", "SLES_500.01", 1);
};

// What takes the list file's place.
struct OddList {
    const char* Title;
    void (*Make)(const std::string& list, const std::string& outsideList);
};

void PrintTo(const OddList& value, std::ostream* out)
{
    *out << value.Title;
}

class CliOddList : public CliOddDrive, public ::testing::WithParamInterface<OddList> {};

TEST_P(CliOddList, ListAndCheckSayItIsNotARegularFile)
{
    const std::string list = drive.File("ul.cfg");
    const std::string outsideList = outside.File("ul.cfg");
    ASSERT_EQ(::rename(list.c_str(), outsideList.c_str()), 0);
    GetParam().Make(list, outsideList);

    for (const char* command : {"list", "check"}) {
        const CliResult result = RunCliWithin({command, drive.Path()}, 20s);
        ASSERT_TRUE(result.Exited) << command << " waited for ever";
        EXPECT_EQ(result.Status, 1) << command;
        EXPECT_EQ(result.Out, "") << command << ": not \"No games.\" nor the games of the link";
        EXPECT_EQ(result.Err,
                  "zandrel-cli: \"" + list + "\" is not a regular file\n") << command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliOddList,
    ::testing::Values(OddList{"pipe",
                              [](const std::string& list, const std::string&) {
                                  ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0);
                              }},
                      OddList{"link to a list outside",
                              [](const std::string& list, const std::string& outsideList) {
                                  ASSERT_EQ(::symlink(outsideList.c_str(), list.c_str()), 0);
                              }},
                      OddList{"link to /dev/zero",
                              [](const std::string& list, const std::string&) {
                                  ASSERT_EQ(::symlink("/dev/zero", list.c_str()), 0);
                              }}));

TEST_P(CliOddList, AddEndsAndSaysItIsNotARegularFile)
{
    const std::string list = drive.File("ul.cfg");
    ASSERT_EQ(::rename(list.c_str(), outside.File("ul.cfg").c_str()), 0);
    GetParam().Make(list, outside.File("ul.cfg"));
    const std::string image = outside.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")}}));

    const CliResult result = RunCliWithin({"add", drive.Path(), image, "--name", "New"}, 20s);

    ASSERT_TRUE(result.Exited) << "add waited for ever";
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("zandrel-cli: \"" + list + "\" is not a regular file\n"),
              std::string::npos)
        << result.Err;
}

TEST_F(CliOddDrive, ListOfAHugeListFileIsRefusedUnread)
{
    // 1 GB, sparse: it takes no room, and a reader that took it whole would need 1 GB.
    ASSERT_EQ(::truncate(drive.File("ul.cfg").c_str(), 1 << 30), 0);
    const CliResult result = RunCliWithin({"list", drive.Path()}, 20s);
    ASSERT_TRUE(result.Exited) << "killed or too slow";
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "zandrel-cli: \"" + drive.File("ul.cfg") +
                              "\" is too large to be a list file: more than 67108864 bytes\n");
}

TEST_F(CliOddDrive, ListLeavesTheModeOfAFileTheListLinksTo)
{
    const std::string outsideFile = outside.File("kept");
    WriteBytes(outsideFile, ReadBytes(drive.File("ul.cfg")));
    ASSERT_EQ(::chmod(outsideFile.c_str(), 0444), 0);
    ASSERT_EQ(::unlink(drive.File("ul.cfg").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFile.c_str(), drive.File("ul.cfg").c_str()), 0);

    RunCliWithin({"list", drive.Path()}, 20s);

    EXPECT_EQ(ModeOf(outsideFile), 0444u);
}

TEST_F(CliOddDrive, ListLeavesTheModeOfAReadOnlyList)
{
    ASSERT_EQ(::chmod(drive.File("ul.cfg").c_str(), 0444), 0);
    EXPECT_EQ(RunCli({"list", drive.Path()}).Status, 0);
    EXPECT_EQ(ModeOf(drive.File("ul.cfg")), 0444u);
}

TEST_F(CliOddDrive, DeleteLeavesTheModeOfAFileAPartIsAHardLinkOf)
{
    const std::string part = drive.File(PartName(one, 0));
    const std::string elsewhere = outside.File("elsewhere");
    ASSERT_EQ(::link(part.c_str(), elsewhere.c_str()), 0);
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0444), 0);

    const CliResult result = RunCli({"delete", drive.Path(), "One"});

    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(PathExists(part));
    EXPECT_EQ(ModeOf(elsewhere), 0444u);
}

TEST_F(CliOddDrive, ExportRefusesAPartThatIsALink)
{
    const std::string part = drive.File(PartName(one, 0));
    const std::string secret = outside.File("secret");
    WriteBytes(secret, std::string(100, 's'));
    ASSERT_EQ(::unlink(part.c_str()), 0);
    ASSERT_EQ(::symlink(secret.c_str(), part.c_str()), 0);
    const std::string output = outside.File("out.iso");

    const CliResult result = RunCliWithin({"export", drive.Path(), "One", output}, 20s);

    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "zandrel-cli: part \"" + part + "\" is not a file\n");
    EXPECT_FALSE(PathExists(output)) << "the file the link points to was copied";
    // The same part as list and check see it.
    EXPECT_EQ(nlohmann::json::parse(RunCli({"list", drive.Path(), "--json"}).Out)[0]["status"],
              "corrupted");
    EXPECT_NE(RunCli({"check", drive.Path()}).Out.find("is missing"), std::string::npos);
}

// A drive folder as another user keeps it: the folder and its files theirs.
class CliOtherUsersDrive : public CliOddDrive {
protected:
    void SetUp() override
    {
        if (!IsRootUser())
            GTEST_SKIP() << "needs root to act as two users";
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "needs setpriv (util-linux) to run a command as another user";
        CliOddDrive::SetUp();
        ASSERT_EQ(::chmod(drive.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(outside.Path().c_str(), 0777), 0);
    }

    static bool IsRootUser() { return ::geteuid() == 0; }

    void GiveAway(const std::string& path, mode_t mode)
    {
        ASSERT_EQ(::chown(path.c_str(), User, Group), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
};

// A list the user may read but not write is listed read-only, as a read-only drive is.
TEST_F(CliOtherUsersDrive, ListOneMayReadButNotWriteIsListedCheckedAndExported)
{
    // Root's list and parts, readable by all: the user may read, not write.
    const CliResult list = RunCliAs(User, Group, {"list", drive.Path()});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out, "One\tDVD\t100 B\tSLUS_203.12\t1\tsplit\nTwo\tDVD\t200 B\tSLES_500.01\t1\tsplit\n");

    const CliResult check = RunCliAs(User, Group, {"check", drive.Path()});
    EXPECT_EQ(check.Err, "");
    EXPECT_NE(check.Out.find("One: sound"), std::string::npos) << check.Out;

    const std::string output = outside.File("one.iso");
    const CliResult exported = RunCliAs(User, Group, {"export", drive.Path(), "One", output});
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(ReadBytes(output), ReadBytes(drive.File(PartName(one, 0))));
}

// Root changes the user's list: the new list and its backup stay the user's, with their mode,
// and the user's own commands go on working.
TEST_F(CliOtherUsersDrive, ChangeByRootKeepsTheListTheOwners)
{
    GiveAway(drive.Path(), 0755);
    GiveAway(drive.File("ul.cfg"), 0600);

    const CliResult deleted = RunCli({"delete", drive.Path(), "One"});
    ASSERT_EQ(deleted.Status, 0) << deleted.Err;

    for (const char* name : {"ul.cfg", "org.ul.cfg"}) {
        struct stat info {};
        ASSERT_EQ(::stat(drive.File(name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, User) << name;
        EXPECT_EQ(info.st_gid, Group) << name;
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
    const CliResult list = RunCliAs(User, Group, {"list", drive.Path()});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out, "Two\tDVD\t200 B\tSLES_500.01\t1\tsplit\n");
}

// The user's own read-only list in the user's folder: a change writes a new list and renames it
// into place, which needs the folder's write bit only; the list stays read-only.
TEST_F(CliOtherUsersDrive, UsersReadOnlyListIsChangedAndStaysReadOnly)
{
    GiveAway(drive.Path(), 0755);
    GiveAway(drive.File("ul.cfg"), 0444);

    const CliResult deleted = RunCliAs(User, Group, {"delete", drive.Path(), "One"});

    ASSERT_EQ(deleted.Status, 0) << deleted.Err;
    EXPECT_EQ(ModeOf(drive.File("ul.cfg")), 0444u);
    EXPECT_EQ(ModeOf(drive.File("org.ul.cfg")), 0444u);
    EXPECT_EQ(RunCliAs(User, Group, {"list", drive.Path()}).Out,
              "Two\tDVD\t200 B\tSLES_500.01\t1\tsplit\n");
}

// A boot id may hold "ul." itself; only the record's own leading "ul." is not part of it.
TEST(CliBootId, BootIdHoldingUlNamesTheGamesParts)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("ul.SLUS_2.4")}}));
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);

    const CliResult added = RunCli({"add", drive, image, "--name", "Odd"});
    ASSERT_EQ(added.Status, 0) << added.Err;

    const auto games = nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]["boot_id"], "ul.SLUS_2.4");
    EXPECT_EQ(games[0]["status"], "ok");
    const CliResult check = RunCli({"check", drive});
    EXPECT_EQ(check.Status, 0) << check.Out;
}

} // namespace

// The folder is held open for the whole add: moved away and made anew under its name while the
// parts are written, it still receives both the parts and the record, and the new folder
// receives nothing.
TEST(CliFolderHeld, FolderMovedDuringAnAddKeepsItsPartsAndItsRecord)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")}},
                             IsoTool::Genisoimage, 64 << 20));
    const std::string drive = work.File("drive");
    const std::string moved = work.File("moved");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    // Every add writes its parts beside their names first.
    const std::string part = PartNameOf("Held", "SLUS_209.46", 0) + ".new";

    CliChild add({"add", drive, image, "--name", "Held"});
    ASSERT_TRUE(add.Started());
    // Held still as soon as its first part shows, so that the move falls within the run.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!PathExists(drive + "/" + part) && add.Running() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    add.Signal(SIGSTOP);
    ASSERT_TRUE(add.Running());
    ASSERT_EQ(::rename(drive.c_str(), moved.c_str()), 0);
    ASSERT_FALSE(PathExists(moved + "/ul.cfg")) << "registered before the move";
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    add.Signal(SIGCONT);
    const CliResult result = add.WaitWithin(60s);

    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(ListNames(drive), std::vector<std::string>{}) << "the new folder got a file";
    const CliResult list = RunCli({"list", moved, "--json"});
    const auto games = nlohmann::json::parse(list.Out, nullptr, false);
    ASSERT_TRUE(games.is_array()) << list.Out << list.Err;
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]["name"], "Held");
    EXPECT_EQ(games[0]["status"], "ok");
}
