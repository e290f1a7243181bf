// SPDX-License-Identifier: GPL-3.0-or-later
// delete and rename: the store's operations, the record found as the grid finds it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "GameFiles.h"
#include "TempDir.h"

namespace {

// Runs the command line on a temporary drive folder that holds a list, ul.cfg, and small part
// files, and judges each command by its exit status, its messages, the bytes of the list and the
// part files left on disk. The fixtures write list and parts before the test body, and expected
// file names come from PartName on a record built in the test, so a rename is checked by building
// the record it should leave. RunCli waits for the command to end; CliChild leaves it running so
// that a signal can reach it midway. CliChange reuses the two-game drive for tests that hold for
// delete and rename alike.
class CliEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the records here is the order in which the tests expect the list command to
        // print them.
        WriteListFile(drive.Path(), {first, second});
        WriteSmallGame(drive.Path(), first, 300);
        WriteSmallGame(drive.Path(), second, 400);
    }

    // Gives stdout alone; a list command that fails shows up as a text that does not match.
    std::string ListText() { return RunCli({"list", drive.Path()}).Out; }

    TempDir drive;
    GameEntry first = Record("First Game", "SLUS_203.12", 1);
    // The media is given because the list prints it: this game shows as CD, the other, with the
    // default, as DVD.
    GameEntry second = Record("Second Game", "SLES_500.01", 1, MediaCD);
};

TEST_F(CliEdit, DeleteRemovesThePartsAndTheRecord)
{
    const CliResult result = RunCli({"delete", drive.Path(), "First Game"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(PathExists(drive.File(PartName(first, 0))));
    EXPECT_TRUE(PathExists(drive.File(PartName(second, 0))));
    // Tab-separated fields: name, media, size, boot id, number of parts, layout. The 400 B is the
    // size SetUp gave the part file.
    EXPECT_EQ(ListText(), "Second Game\tCD\t400 B\tSLES_500.01\t1\tsplit\n");
    // The change leaves a backup of the list beside it, which is why tests of refused commands
    // count the folder's files.
    EXPECT_TRUE(PathExists(drive.File("org.ul.cfg")));
}

TEST_F(CliEdit, RenameRenamesThePartsAndCutsTheNameTo31Characters)
{
    // 39 characters, 8 more than the record keeps. The cut falls inside a word, after "The Reco",
    // so the expected text shows the exact length.
    const std::string longName = "A Name Far Longer Than The Record Holds";
    const CliResult result = RunCli({"rename", drive.Path(), "Second Game", longName});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The part file's name is derived from the game's name, so the expected file must come from
    // the cut name; the full name would lead to another file.
    const GameEntry renamed = Record(longName.substr(0, 31), "SLES_500.01", 1, MediaCD);
    EXPECT_TRUE(PathExists(drive.File(PartName(renamed, 0))));
    EXPECT_FALSE(PathExists(drive.File(PartName(second, 0))));
    EXPECT_EQ(ListText(), "First Game\tDVD\t300 B\tSLUS_203.12\t1\tsplit\n"
                          "A Name Far Longer Than The Reco\tCD\t400 B\tSLES_500.01\t1\tsplit\n");
}

TEST_F(CliEdit, UnknownNameFailsAndChangesNothing)
{
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    // Each row has the command, the folder and then the name at index 2, which the message check
    // relies on. "first game" differs from a listed name in case alone: names are matched with
    // case.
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
    // Three files are ul.cfg and the two parts; an org.ul.cfg or an out.iso would make it four.
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "no backup, no output, no part touched";
}

TEST_F(CliEdit, MissingFolderFails)
{
    // A path inside the temporary folder that nothing creates, so it is sure to be missing.
    const std::string gone = drive.File("gone");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"delete", gone, "First Game"},
          {"rename", gone, "First Game", "New"},
          {"check", gone},
          {"export", gone, "First Game", drive.File("out.iso")}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 1) << args[0];
        // The system's own text for ENOENT must reach the user, whichever command met the missing
        // folder.
        EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
    }
}

TEST_F(CliEdit, RenameOfACorruptedGameIsRefusedAsTheGridRefusesIt)
{
    ::unlink(drive.File(PartName(first, 0)).c_str());
    // Taken after the part is unlinked: the record still stands in the list while its one part is
    // gone, which is the state the command has to notice.
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    const CliResult result = RunCli({"rename", drive.Path(), "First Game", "New"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("Corrupted"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
}

TEST_F(CliEdit, EmptyNewNameIsRefused)
{
    // The empty string is passed as a word of its own, so the command gets a new name that is
    // empty, not a missing argument.
    const CliResult result = RunCli({"rename", drive.Path(), "First Game", ""});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("the new name is empty"), std::string::npos) << result.Err;
    EXPECT_TRUE(PathExists(drive.File(PartName(first, 0))));
}

// Two games of one name, from another tool: the name alone is refused with both boot ids
// listed and nothing done; --boot-id names the one meant.
class CliTwinNames : public ::testing::TestWithParam<std::vector<std::string>> {
protected:
    void SetUp() override
    {
        // The DVD game comes first: the refusal lists the boot ids in this order, and the delete
        // check takes the first record as the survivor.
        WriteListFile(drive.Path(), {dvd, cd});
        WriteSmallGame(drive.Path(), dvd, 300);
        WriteSmallGame(drive.Path(), cd, 400);
    }

    // The command's words for the drive, the game's name and what follows.
    std::vector<std::string> Words() const
    {
        // The command word goes in front of the folder and the rest of the parameter after the
        // name: {"rename", "Gamma"} becomes rename, the drive, Alpha Game, Gamma.
        std::vector<std::string> words{GetParam()[0], drive.Path(), "Alpha Game"};
        // OUT stands for a path inside the drive, which is not known yet when the parameters are
        // built, so it is filled in here.
        for (std::size_t i = 1; i < GetParam().size(); ++i)
            words.push_back(GetParam()[i] == "OUT" ? drive.File("out.iso") : GetParam()[i]);
        return words;
    }

    TempDir drive;
    const GameEntry dvd = Record("Alpha Game", "SLUS_209.46", 1);
    // Same name, other boot id: since the boot id is part of a part file's name, the two games do
    // not share a file.
    const GameEntry cd = Record("Alpha Game", "SCES_500.01", 1, MediaCD);
};

TEST_P(CliTwinNames, NameAloneIsRefusedNamingTheBootIds)
{
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    const CliResult result = RunCli(Words());
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    // The whole of stderr is compared, so wording, order of the ids and the final line break are
    // all fixed by this test.
    EXPECT_EQ(result.Err, "zandrel-cli: Several games are named \"Alpha Game\"; their boot ids: "
                          "SLUS_209.46, SCES_500.01. give --boot-id ID to name one\n");
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "no backup, no output, no part touched";
}

TEST_P(CliTwinNames, BootIdTakesTheOneMeant)
{
    std::vector<std::string> words = Words();
    // The option follows the positional words, so one line serves the three commands whatever
    // number of words they take.
    words.insert(words.end(), {"--boot-id", "SCES_500.01"});
    const CliResult result = RunCli(words);
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(PathExists(drive.File(PartName(dvd, 0)))) << "the other game untouched";
    if (GetParam()[0] == "delete") {
        EXPECT_FALSE(PathExists(drive.File(PartName(cd, 0))));
        // The backup holds the list as it was, two records of 64 bytes. With the second deleted,
        // the new list must equal the first 64 bytes of it.
        EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), ReadBytes(drive.File("org.ul.cfg")).substr(0, 64));
    } else if (GetParam()[0] == "rename") {
        // The media is left at its default because this record serves just to get the part's file
        // name; the list text below shows that the game itself stays a CD.
        EXPECT_TRUE(PathExists(drive.File(PartName(Record("Gamma", "SCES_500.01", 1), 0))));
        EXPECT_EQ(RunCli({"list", drive.Path()}).Out,
                  "Alpha Game\tDVD\t300 B\tSLUS_209.46\t1\tsplit\nGamma\tCD\t400 B\tSCES_500.01\t1\tsplit\n");
    } else {
        // A game of one part has nothing to join, so the exported image equals its part byte for
        // byte.
        EXPECT_EQ(ReadBytes(drive.File("out.iso")), ReadBytes(drive.File(PartName(cd, 0))));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CliTwinNames,
                         ::testing::Values(std::vector<std::string>{"delete"},
                                           std::vector<std::string>{"rename", "Gamma"},
                                           std::vector<std::string>{"export", "OUT"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             // The command word is the test's name suffix, so two parameter sets
                             // for the same command would clash.
                             return info.param[0];
                         });

// Like the grid, the command line gives no game a name another game of the drive has.
TEST_F(CliEdit, RenameToAnotherGamesNameIsRefused)
{
    const std::string before = ReadBytes(drive.File("ul.cfg"));
    const CliResult result = RunCli({"rename", drive.Path(), "Second Game", "First Game"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "zandrel-cli: A game named \"First Game\" is already on the drive.\n");
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), before);
    // The part still bears its old name: the refusal comes before any file is renamed.
    EXPECT_TRUE(PathExists(drive.File(PartName(second, 0))));
}

TEST(CliEditNames, ANameOfBytesAbove0x7FIsTypedAsTheListShowsIt)
{
    TempDir drive;
    // The record holds the single byte E9, which is not UTF-8 by itself. The list shows it as é,
    // and the command must find the record from the two bytes C3 A9 that a terminal sends.
    const GameEntry foreign = Record("Caf\xE9", "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {foreign});
    WriteSmallGame(drive.Path(), foreign, 10);
    const CliResult result = RunCli({"delete", drive.Path(), "Caf\xC3\xA9"});  // "Café" in UTF-8
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(PathExists(drive.File(PartName(foreign, 0))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), "");
}

// The counterpart of the test above: here the record itself holds C3 A9. The same typed word must
// therefore find both stored forms.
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

// A change and what it leaves: the list after it, the part file it takes away and the one it
// makes, for a drive of `first` and `second`.
struct ChangeCase {
    // Names the test instance, so it has to be unique and made of letters, digits or underscores.
    const char* Label;
    std::vector<std::string> Args;  // the command, then what follows the folder
    // Selects the expected outcome: true when the second game stays under a new name, false when
    // it goes.
    bool Renames;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Label; }

// Both change "Second Game", the last record of the list; After() and the long list below depend
// on that.
const ChangeCase Changes[] = {
    {"Delete", {"delete", "Second Game"}, false},
    {"Rename", {"rename", "Second Game", "Renamed"}, true},
};

// Puts the folder between the command and its other words: {"delete", "Second Game"} becomes
// delete, folder, Second Game. Args must hold at least the command.
std::vector<std::string> ArgsFor(const ChangeCase& change, const std::string& folder)
{
    std::vector<std::string> args{change.Args[0], folder};
    args.insert(args.end(), change.Args.begin() + 1, change.Args.end());
    return args;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one CliEdit already has.
class CliChange : public CliEdit, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // Equals `second` in all but the name, since a rename keeps boot id, part count and media.
    GameEntry Renamed() const { return Record("Renamed", "SLES_500.01", 1, MediaCD); }
    std::vector<GameEntry> After() const
    {
        return GetParam().Renames ? std::vector<GameEntry>{first, Renamed()}
                                  : std::vector<GameEntry>{first};
    }
};

// The rule for the backup: the change is made, and the user is told the backup was not kept.
TEST_P(CliChange, BackupThatCannotBeWrittenIsAWarningOfAChangeThatWasMade)
{
    // A folder in the backup's place makes opening it for writing fail with EISDIR, even for root,
    // whom file permissions would not stop.
    ASSERT_EQ(::mkdir(drive.File("org.ul.cfg").c_str(), 0755), 0);

    const CliResult result = RunCli(ArgsFor(GetParam(), drive.Path()));

    ASSERT_TRUE(result.Exited);
    // Success despite the warning: a status of 1 would tell a script that the game had not been
    // changed.
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Err.find("warning"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("org.ul.cfg"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Is a directory"), std::string::npos) << result.Err;
    EXPECT_NE(result.Out.find(GetParam().Renames ? "Renamed" : "Deleted"), std::string::npos);
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes(After()));
    EXPECT_FALSE(PathExists(drive.File(PartName(second, 0))));
    // Compares two truths: the new part must be there after a rename and must not be there after a
    // delete.
    EXPECT_EQ(PathExists(drive.File(PartName(Renamed(), 0))), GetParam().Renames);
}

// Ctrl-C at any moment of a change of a long list: the change is done whole or not begun,
// and no temporary file stays.
TEST_P(CliChange, CtrlCAtAnyMomentLeavesAWholeListAndNoTemporaryFile)
{
    // 100000 records of 64 bytes make a list of about 6.4 MB, which takes long enough to write
    // that a signal can land during it. These records have no part files; the game that is changed
    // comes last and has one.
    std::vector<GameEntry> longList(100000, Record("Partless", "SLUS_999.99", 1));
    longList.push_back(second);
    const std::string before = RecordBytes(longList);
    if (GetParam().Renames)
        longList.back() = Renamed();
    else
        longList.pop_back();
    const std::string after = RecordBytes(longList);

    // One undisturbed run gives the span from which the delays are drawn. It includes writing the
    // list, so the longest delays can reach past the command's end.
    const auto start = std::chrono::steady_clock::now();
    WriteBytes(drive.File("ul.cfg"), before);
    ASSERT_EQ(RunCli(ArgsFor(GetParam(), drive.Path())).Status, 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    // A fixed seed repeats the same sequence of random numbers, though the delays still depend on
    // the measured span.
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The timed run or the round before may have made the change, so the list, the new part
        // and the old part are put back. Removing a new part that is not there fails without harm.
        WriteBytes(drive.File("ul.cfg"), before);
        std::remove(drive.File(PartName(Renamed(), 0)).c_str());
        WriteSmallGame(drive.Path(), second, 400);
        CliChild child(ArgsFor(GetParam(), drive.Path()));
        // The + 1 includes the full span and keeps the divisor from being zero: a span of 50000
        // gives delays of 0 to 50000 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() + 1)));
        child.Signal(SIGINT);
        const CliResult result = child.Wait();

        // rfind with position 0 matches at the start alone, so this asks whether the name begins
        // with the prefix of the temporary files.
        for (const std::string& name : ListNames(drive.Path()))
            EXPECT_EQ(name.rfind("zandrel-", 0), std::string::npos) << "left behind: " << name;
        const std::string list = ReadBytes(drive.File("ul.cfg"));
        // Compared inside EXPECT_TRUE, so that a failure prints the size and not megabytes of
        // records.
        EXPECT_TRUE(list == before || list == after) << "ul.cfg is " << list.size() << " bytes";
        // The list decides what the part files must look like: with the old list the old part must
        // still be there, with the new list it must be gone and the command must report success
        // although it was signalled.
        if (list == before) {
            EXPECT_TRUE(PathExists(drive.File(PartName(second, 0))));
        } else {
            EXPECT_EQ(result.Status, 0) << result.Err;
            EXPECT_FALSE(PathExists(drive.File(PartName(second, 0))));
        }
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliChange, ::testing::ValuesIn(Changes),
                         [](const auto& info) { return std::string(info.param.Label); });

} // namespace
