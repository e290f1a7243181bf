// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "Text.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

namespace {

class DeleteGameTest : public ::testing::Test {
protected:
    wxString Folder() const { return wxString::FromUTF8(dir.Path()); }
    GameList* Load() { return process.LoadGameList(Folder()); }

    TempDir dir;
    zandrelProcess process;
};

const GameEntry First = MakeEntry("First", "ul.SLES_501.23", 2, MediaCD, 0x10);
const GameEntry Middle = MakeEntry("Middle", "ul.SLUS_200.01", 2, MediaDVD, 0x20);
const GameEntry Third = MakeEntry("Third", "ul.SCES_300.00", 1, MediaDVD, 0x30);

TEST_F(DeleteGameTest, MiddleOfThreeLeavesTheOtherTwoByteForByte)
{
    WriteList(dir.Path(), {First, Middle, Third});
    WriteParts(dir.Path(), "First", "SLES_501.23", 2);
    WriteParts(dir.Path(), "Middle", "SLUS_200.01", 2);
    WriteParts(dir.Path(), "Third", "SCES_300.00", 1);
    Load();

    const Outcome result = process.DeleteGame(wxT("Middle"), Folder());

    EXPECT_TRUE(result.Ok()) << result.Error;
    const std::string list = ReadBytes(dir.File("ul.cfg"));
    EXPECT_EQ(list.size(), 128u);
    EXPECT_EQ(list, RecordBytes({First, Third}));
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes({First, Middle, Third}));
    EXPECT_EQ(RecordBytes(process.CurrentList->Entries), list);
    EXPECT_FALSE(PathExists(dir.File(PartNameOf("Middle", "SLUS_200.01", 0))));
    EXPECT_FALSE(PathExists(dir.File(PartNameOf("Middle", "SLUS_200.01", 1))));
    EXPECT_EQ(ListNames(dir.Path()).size(), 2u + 2u + 1u);  // lists, First's and Third's parts
}

// Every part file of the game goes, whatever its index; a file with the game's stem that is
// no part (a leftover of an interrupted add, a copy) is not the game's and stays.
TEST_F(DeleteGameTest, PartsWithTheGamesStemGoOtherFilesStay)
{
    WriteList(dir.Path(), {First, Middle});
    const std::string stem = PartNameOf("Middle", "SLUS_200.01", 0).substr(0, 24);
    for (const char* tail : {"00", "01", "07", "0A", "0a", "10"})
        WriteBytes(dir.File(stem + tail), "stray");
    const std::vector<std::string> notParts = {stem + "bak", stem + "00.old", stem,
                                               stem + "00.new", stem + "0"};
    for (const std::string& name : notParts)
        WriteBytes(dir.File(name), "not a part");
    WriteParts(dir.Path(), "First", "SLES_501.23", 2);
    WriteBytes(dir.File(PartNameOf("Middle", "SLUS_200.012", 0)), "other boot id");
    WriteBytes(dir.File("ul.CFG"), "unrelated");
    Load();

    EXPECT_TRUE(process.DeleteGame(wxT("Middle"), Folder()).Ok());

    std::vector<std::string> kept = {"org.ul.cfg", "ul.CFG", "ul.cfg",
                                     PartNameOf("First", "SLES_501.23", 0),
                                     PartNameOf("First", "SLES_501.23", 1),
                                     PartNameOf("Middle", "SLUS_200.012", 0)};
    kept.insert(kept.end(), notParts.begin(), notParts.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(ListNames(dir.Path()), kept);
}

// Records of one name (another tool's): a typed name alone is refused, naming their boot ids; a
// boot id or a row's position and bytes takes exactly the one meant.
TEST_F(DeleteGameTest, TwinRecordsAreRefusedByNameAndTakenOneByOneByBootIdOrRow)
{
    const GameEntry twin = MakeEntry("Middle", "ul.SLUS_200.01", 2, MediaCD, 0x70);
    const GameEntry otherImage = MakeEntry("Middle", "ul.SLUS_999.99", 1, MediaCD, 0x50);
    WriteList(dir.Path(), {Middle, twin, otherImage});
    WriteParts(dir.Path(), "Middle", "SLUS_200.01", 2);
    WriteParts(dir.Path(), "Middle", "SLUS_999.99", 1);
    Load();
    const std::vector<std::string> before = ListNames(dir.Path());

    const Outcome named = process.DeleteGame(wxT("Middle"), Folder());
    EXPECT_EQ(named.Result, Outcome::Kind::Refused);
    EXPECT_EQ(named.Error, wxT("Several games are named \"Middle\"; their boot ids: SLUS_200.01, "
                               "SLUS_200.01, SLUS_999.99."));
    EXPECT_EQ(ListNames(dir.Path()), before) << "nothing changed, no backup";

    EXPECT_TRUE(process.DeleteGame(RecordPick::Named(wxT("Middle"), wxT("SLUS_999.99")), Folder())
                    .Ok());
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Middle, twin}));
    EXPECT_FALSE(PathExists(dir.File(PartNameOf("Middle", "SLUS_999.99", 0))));
    EXPECT_TRUE(PathExists(dir.File(PartNameOf("Middle", "SLUS_200.01", 0))));

    EXPECT_TRUE(process.DeleteGame(RecordPick::Row(1, twin), Folder()).Ok());
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Middle}));
    // The twin shares the name and the boot id, so it shared the part files, which are gone.
    EXPECT_FALSE(PathExists(dir.File(PartNameOf("Middle", "SLUS_200.01", 0))));
}

// A row names its record by position and bytes as it was shown: a record that moved is still
// found by its bytes; one that is no longer there is not confused with another of its name.
TEST_F(DeleteGameTest, ARowIsFoundByItsBytesInTheListAsItIsNow)
{
    const GameEntry otherImage = MakeEntry("Middle", "ul.SLUS_999.99", 1, MediaCD, 0x50);
    WriteList(dir.Path(), {First, Middle, otherImage});
    Load();
    // Another writer took the first record away since the rows were shown.
    WriteList(dir.Path(), {Middle, otherImage});

    EXPECT_TRUE(process.DeleteGame(RecordPick::Row(2, otherImage), Folder()).Ok());
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Middle}));

    const Outcome gone = process.DeleteGame(RecordPick::Row(2, otherImage), Folder());
    EXPECT_EQ(gone.Result, Outcome::Kind::NotFound);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Middle}));
}

// A list that ends in part of a record (another tool's, or a write cut short): the change
// cannot keep those bytes in a list of records, and says it dropped them and where they stay.
TEST_F(DeleteGameTest, DroppingAPartialRecordIsAWarning)
{
    WriteBytes(dir.File("ul.cfg"), RecordBytes({First, Middle}) + std::string(22, 'p'));
    WriteParts(dir.Path(), "First", "SLES_501.23", 2);
    Load();

    const Outcome result = process.DeleteGame(wxT("First"), Folder());

    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.Warning, wxT("The last 22 bytes of \"") + Folder() +
                                  wxT("/ul.cfg\", which were no whole record, were dropped. "
                                      "org.ul.cfg still holds them."));
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Middle}));
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes({First, Middle}) + std::string(22, 'p'));
}

TEST_F(DeleteGameTest, OnlyGameLeavesAnEmptyListAndTheBackupHoldsIt)
{
    const std::string withTail = RecordBytes({First}) + std::string(36, 't');
    WriteBytes(dir.File("ul.cfg"), withTail);
    Load();

    EXPECT_TRUE(process.DeleteGame(wxT("First"), Folder()).Ok());

    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), "");
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), withTail);
    EXPECT_FALSE(Load()->Valid);
}

TEST_F(DeleteGameTest, NoMatchOrNoListChangesNothing)
{
    WriteList(dir.Path(), {First});
    EXPECT_EQ(process.DeleteGame(wxT("First"), Folder()).Result, Outcome::Kind::NotFound);
    Load();
    for (const wxString& name : {wxString(wxT("first")), wxString(wxT("Firs")), wxString(wxT("First "))})
        EXPECT_EQ(process.DeleteGame(name, Folder()).Result, Outcome::Kind::NotFound) << name;
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"ul.cfg"});
    EXPECT_EQ(process.CurrentList->Entries.size(), 1u);
}

TEST_F(DeleteGameTest, NameWithBytesAbove0x7FIsMatchedByTheBytesShown)
{
    const std::string name = "Caf\xE9 \xFC\xBF";
    const GameEntry high = MakeEntry(name, "ul.SLES_501.23", 1);
    const GameEntry underscored = MakeEntry("Caf_ __", "ul.SLES_501.23", 1);
    WriteList(dir.Path(), {underscored, high});
    WriteParts(dir.Path(), name, "SLES_501.23", 1);
    WriteParts(dir.Path(), "Caf_ __", "SLES_501.23", 1);
    Load();

    EXPECT_TRUE(process.DeleteGame(Latin1ToText(name), Folder()).Ok());

    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({underscored}));
    EXPECT_FALSE(PathExists(dir.File(PartNameOf(name, "SLES_501.23", 0))));
    EXPECT_TRUE(PathExists(dir.File(PartNameOf("Caf_ __", "SLES_501.23", 0))));
}

TEST_F(DeleteGameTest, ReadOnlyPartFileIsRemoved)
{
    WriteList(dir.Path(), {First});
    WriteParts(dir.Path(), "First", "SLES_501.23", 2);
    chmod(dir.File(PartNameOf("First", "SLES_501.23", 0)).c_str(), 0444);
    Load();
    EXPECT_TRUE(process.DeleteGame(wxT("First"), Folder()).Ok());
    EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"org.ul.cfg", "ul.cfg"}));
}

TEST(DeleteGame, ReadOnlyDriveIsAFailureNamingTheFileAndTheReason)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), {First, Middle});
    WriteParts(drive.Path(), "First", "SLES_501.23", 2);
    const std::vector<std::string> before = ListNames(drive.Path());
    ASSERT_TRUE(drive.RemountReadOnly());
    zandrelProcess process;
    const wxString folder = wxString::FromUTF8(drive.Path());
    process.LoadGameList(folder);

    const Outcome result = process.DeleteGame(wxT("First"), folder);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("Read-only file system")), wxNOT_FOUND) << result.Error;
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(PartNameOf("First", "SLES_501.23", 0))), wxNOT_FOUND);
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(drive.File("ul.cfg"))), wxNOT_FOUND);
    EXPECT_EQ(ListNames(drive.Path()), before);
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({First, Middle}));
}

TEST(DeleteGame, DriveOutOfFilesKeepsTheOldListWhole)
{
    // Room for the folder and three files: the list and two parts of another game, and nothing
    // for a temporary file, since a record without part files frees none.
    Tmpfs drive("1m", "nr_inodes=4");
    REQUIRE_TMPFS(drive);
    const GameEntry partless = MakeEntry("Partless", "ul.SLUS_1", 0);
    WriteList(drive.Path(), {First, partless});
    WriteParts(drive.Path(), "First", "SLES_501.23", 2);
    zandrelProcess process;
    const wxString folder = wxString::FromUTF8(drive.Path());
    process.LoadGameList(folder);

    const Outcome result = process.DeleteGame(wxT("Partless"), folder);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("No space left on device")), wxNOT_FOUND) << result.Error;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({First, partless}));
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "no temporary file is left";
}

} // namespace
