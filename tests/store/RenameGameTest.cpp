// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

#include "GameNameCrc.h"
#include "Text.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"
#include "PrintableBytes.h"

namespace {

// Writes a list and part files into a temporary folder, renames a game through
// zandrelProcess::RenameGame and compares the files and the loaded list with what should be left.
// A part's file name is built from the checksum of the game's name and its boot id, so a rename
// has to move the parts and rewrite the record together. Tests put the files in place first and
// then load, because the game is looked up in the loaded list and not on the drive. Success must
// leave the new names and a backup of the old list; a refusal or failure must leave the list's
// bytes as they were, with no backup or temporary file.
const std::string Boot = "SLUS_209.46";

// Gives each test its own folder and its own process with nothing loaded. The parameterised suites
// below derive from it and add their table values.
class RenameGameTest : public ::testing::Test {
protected:
    wxString Folder() const { return wxString::FromUTF8(dir.Path()); }
    // Must come after the list is written: the process works on the records it read at this
    // moment.
    void Load() { process.LoadGameList(Folder()); }
    // Path of one part of a game with the boot id Boot. `name` is the stored bytes, since the
    // checksum in the file name is made from them; Beta has another boot id and needs PartNameOf
    // directly.
    std::string Part(const std::string& name, unsigned index) const
    {
        return dir.File(PartNameOf(name, Boot, index));
    }
    Outcome Rename(const wxString& from, const wxString& to)
    {
        return process.RenameGame(from, to, Folder());
    }

    // Declared before process, so it is destroyed after it and the folder outlives the process
    // that used it.
    TempDir dir;
    zandrelProcess process;
};

// Boot has to stand above these two: constants in one file are initialised in the order they are
// written, and Alpha's value is built from it.
const GameEntry Alpha = MakeEntry("Alpha", "ul." + Boot, 2, MediaDVD, 0x10);
// Its boot id differs from Alpha's, so the parts of the two games cannot share a file name.
const GameEntry Beta = MakeEntry("Beta", "ul.SCES_500.01", 1, MediaCD, 0x20);

TEST_F(RenameGameTest, RenamesPartsAndRecordKeepingEverythingElse)
{
    WriteList(dir.Path(), {Alpha, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    WriteParts(dir.Path(), "Beta", "SCES_500.01", 1);
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxT("Gamma"));

    EXPECT_TRUE(result.Ok()) << result.Error;
    GameEntry renamed = Alpha;
    // The expected record is Alpha with only the name replaced. The field is cleared first,
    // because a stored name is followed by zeros up to the end of its 32 bytes.
    std::memset(renamed.Name, 0, sizeof renamed.Name);
    std::memcpy(renamed.Name, "Gamma", 5);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({renamed, Beta}));
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes({Alpha, Beta}));
    // The loaded list changes along with the file, so a caller can go on without loading again.
    EXPECT_EQ(RecordBytes(process.CurrentList->Entries), RecordBytes({renamed, Beta}));
    for (unsigned i : {0u, 1u}) {
        EXPECT_FALSE(PathExists(Part("Alpha", i)));
        EXPECT_EQ(ReadBytes(Part("Gamma", i)), std::string(1000, 'a'));
    }
    EXPECT_TRUE(PathExists(dir.File(PartNameOf("Beta", "SCES_500.01", 0))));
}

// What each old part name becomes: the new stem plus its index, as it was written.
struct TailCase {
    std::string oldTail;
    std::string newTail;
};

void PrintTo(const TailCase& c, std::ostream* os)
{
    *os << '"' << c.oldTail << "\" -> \"" << c.newTail << '"';
}

// The base is already a gtest test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RenameGameTail : public RenameGameTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(RenameGameTail, KeepsTheIndex)
{
    WriteList(dir.Path(), {Alpha});
    // The stem is 24 characters: "ul." 3, the checksum 8, a dot 1, "SLUS_209.46" 11 and the dot
    // before the index 1. What is cut off is the index "00".
    const std::string oldStem = PartNameOf("Alpha", Boot, 0).substr(0, 24);
    const std::string newStem = PartNameOf("Omega", Boot, 0).substr(0, 24);
    // The record counts two parts but only one file exists. The rename moves the parts that are
    // there and does not fail over the missing one.
    WriteBytes(dir.File(oldStem + GetParam().oldTail), "part");
    Load();

    EXPECT_TRUE(Rename(wxT("Alpha"), wxT("Omega")).Ok());

    EXPECT_FALSE(PathExists(dir.File(oldStem + GetParam().oldTail)));
    EXPECT_EQ(ReadBytes(dir.File(newStem + GetParam().newTail)), "part");
}

// "0a" must stay in lower case, although PartFileName would write index 10 as "0A": the tail is
// carried over, not made anew. "10" is hexadecimal for 16, beyond the two parts the record counts,
// and still moves.
INSTANTIATE_TEST_SUITE_P(Tails, RenameGameTail,
                         ::testing::Values(TailCase{"00", "00"}, TailCase{"0A", "0A"},
                                           TailCase{"0a", "0a"}, TailCase{"10", "10"}));

// A file with the game's stem that is no part file stays as it is; the parts still move.
class RenameGameNotAPart : public RenameGameTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(RenameGameNotAPart, StaysAsItWas)
{
    WriteList(dir.Path(), {Alpha});
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    // The stem includes the dot before the index, so an empty tail gives a file name that ends in
    // that dot.
    const std::string other = PartStemOf("Alpha", Boot) + GetParam();
    WriteBytes(dir.File(other), "other");
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxT("Omega"));

    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(dir.File(other)), "other");
    EXPECT_EQ(ReadBytes(Part("Omega", 0)), std::string(1000, 'a'));
    EXPECT_EQ(ReadBytes(Part("Omega", 1)), std::string(1000, 'a'));
    EXPECT_EQ(ListNames(dir.Path()).size(), 2u + 2u + 1u) << "lists, the two parts, the other";
}

// None of these is the stem followed by a complete index and nothing else: the stem alone, a
// single digit, or a good index with more text behind it. Matching on the start of the name alone
// would move them all.
INSTANTIATE_TEST_SUITE_P(Tails, RenameGameNotAPart,
                         ::testing::Values("00.bak", "", "0", "00.old", "01.new"));

TEST_F(RenameGameTest, SameNameRenamesOntoItselfAndRewritesTheList)
{
    WriteList(dir.Path(), {Alpha});
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    Load();

    // Both the game holding the new name and the files already there are the renamed game's own,
    // so neither may count as a conflict.
    EXPECT_TRUE(Rename(wxT("Alpha"), wxT("Alpha")).Ok());

    EXPECT_EQ(ReadBytes(Part("Alpha", 0)), std::string(1000, 'a'));
    EXPECT_EQ(ReadBytes(Part("Alpha", 1)), std::string(1000, 'a'));
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Alpha}));
    // The list is rewritten even though nothing changes, which makes the backup equal to it.
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes({Alpha}));
}

// Parts keep their permissions: a rename needs the folder's write bit only, and changes no mode.
TEST_F(RenameGameTest, PartsKeepTheirMode)
{
    WriteList(dir.Path(), {Alpha});
    WriteParts(dir.Path(), "Alpha", Boot, 2);
    ASSERT_EQ(chmod(Part("Alpha", 0).c_str(), 0444), 0);
    ASSERT_EQ(chmod(Part("Alpha", 1).c_str(), 0640), 0);
    Load();

    ASSERT_TRUE(Rename(wxT("Alpha"), wxT("Omega")).Ok());
    EXPECT_EQ(FileMode(Part("Omega", 0)), 0444u);
    EXPECT_EQ(FileMode(Part("Omega", 1)), 0640u);

    // No Load in between: the lookup of "Omega" works because the first rename also updated the
    // loaded list.
    ASSERT_TRUE(Rename(wxT("Omega"), wxT("Omega")).Ok());  // onto itself
    EXPECT_EQ(FileMode(Part("Omega", 0)), 0444u);
    EXPECT_EQ(FileMode(Part("Omega", 1)), 0640u);
}

// The stored name, and the checksum in the part names, for what the user typed.
struct NameCase {
    std::string typed;   // UTF-8
    // At most 31 bytes, which leaves at least one zero in the 32-byte field.
    std::string stored;  // the bytes that end up in Name
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << PrintableBytes(c.typed) << "\" stored as \"" << PrintableBytes(c.stored) << '"';
}

class RenameGameName : public RenameGameTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RenameGameName, StoresUtf8NamesOfAtMost31BytesCutAtACharacter)
{
    WriteList(dir.Path(), {Alpha});
    WriteParts(dir.Path(), "Alpha", Boot, 1);
    Load();

    EXPECT_TRUE(Rename(wxT("Alpha"), wxString::FromUTF8(GetParam().typed)).Ok());

    const std::string list = ReadBytes(dir.File("ul.cfg"));
    // One record is 64 bytes: the name in bytes 0 to 31 and everything else from 32 on.
    ASSERT_EQ(list.size(), 64u);
    // Zeros all through, with the stored bytes copied over the start, so the comparison also
    // checks the padding after a short name.
    std::string name(32, '\0');
    std::copy(GetParam().stored.begin(), GetParam().stored.end(), name.begin());
    EXPECT_EQ(list.substr(0, 32), name);
    EXPECT_EQ(list.substr(32), RecordBytes({Alpha}).substr(32)) << "nothing past Name changes";
    // The checksum is made from the name as stored, not as typed: 40 times 'y' gives the file name
    // for 31 times 'y'. Otherwise the parts could not be found again from the record.
    EXPECT_TRUE(PathExists(Part(GetParam().stored, 0)));
}

// The cut falls between characters, never inside one. 28 'x' and a three-byte character make
// exactly 31 bytes and fit; 29 'x' and the same character make 32, so the character is dropped and
// 29 remain. 27 'x' and a four-byte character also fill 31, and the "!" behind them is lost. A
// name of spaces is stored as it is, not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Names, RenameGameName,
    ::testing::Values(NameCase{"Gran Turismo 4", "Gran Turismo 4"},
                      NameCase{std::string(31, 'x'), std::string(31, 'x')},
                      NameCase{std::string(40, 'y'), std::string(31, 'y')},
                      NameCase{"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
                      NameCase{"Pok\xC3\xA9mon", "Pok\xC3\xA9mon"},
                      // 32 bytes: the two-byte character that would end at byte 32 goes whole.
                      NameCase{std::string(30, 'x') + "\xC3\xA9", std::string(30, 'x')},
                      NameCase{std::string(29, 'x') + "\xE2\x82\xAC", std::string(29, 'x')},
                      NameCase{std::string(28, 'x') + "\xE2\x82\xAC", std::string(28, 'x') + "\xE2\x82\xAC"},
                      NameCase{std::string(27, 'x') + "\xF0\x9F\x8E\xAE!", std::string(27, 'x') + "\xF0\x9F\x8E\xAE"},
                      NameCase{"   ", "   "}));

TEST_F(RenameGameTest, NameWithBytesAbove0x7FIsFoundAndRenamed)
{
    // The literal is split after \xDF because a hex escape goes on as long as hex digits follow,
    // and the 'b' and 'a' of "ball" are such digits.
    const std::string high = "Fu\xDF" "ball \xE9t\xE9";
    WriteList(dir.Path(), {MakeEntry(high, "ul." + Boot, 1), Beta});
    WriteParts(dir.Path(), high, Boot, 1);
    Load();

    // The stored bytes are not valid UTF-8, so the name is given as the text in which each byte
    // stands for the Latin-1 character of that value.
    EXPECT_TRUE(Rename(Latin1ToText(high), wxT("Football")).Ok());

    // The old file name has the checksum of the raw bytes, so finding the part takes the record's
    // bytes and not the text shown.
    EXPECT_FALSE(PathExists(Part(high, 0)));
    EXPECT_TRUE(PathExists(Part("Football", 0)));
    // The length 9 is given because a string made from the literal alone would stop before the
    // zero. Byte 8 held \xE9 in the old name and must now be zero, or the new name would run on
    // into the old one.
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")).substr(0, 9), std::string("Football\0", 9));
}

TEST_F(RenameGameTest, OntoAnotherGamesPartIsRefusedWithNothingChanged)
{
    // The same boot id as Alpha's: renaming Alpha to "Beta" would then give its part 0 exactly the
    // path of this game's part 0, and moving it would overwrite that game.
    const GameEntry sameBoot = MakeEntry("Beta", "ul." + Boot, 1, MediaCD, 0x20);
    WriteList(dir.Path(), {Alpha, sameBoot});
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    WriteParts(dir.Path(), "Beta", Boot, 1, 1000, 'b');
    // Taken before the rename, so a backup, a temporary file or a moved part shows as a
    // difference.
    const std::vector<std::string> before = ListNames(dir.Path());
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxT("Beta"));

    // Refused and not Failed: the conflict is seen beforehand, not when a move goes wrong halfway.
    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(Part("Beta", 0))), wxNOT_FOUND) << result.Error;
    // The game of that name is the one whose files are in the way: it is named once.
    EXPECT_EQ(result.Error, wxT("A game named \"Beta\" is already on the drive. \"") +
                                wxString::FromUTF8(Part("Beta", 0)) + wxT("\" already exists."));
    EXPECT_EQ(ListNames(dir.Path()), before) << "no backup either";
    EXPECT_EQ(ReadBytes(Part("Beta", 0)), std::string(1000, 'b'));
    EXPECT_EQ(ReadBytes(Part("Alpha", 0)), std::string(1000, 'a'));
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Alpha, sameBoot}));
    EXPECT_EQ(RecordBytes(process.CurrentList->Entries), RecordBytes({Alpha, sameBoot}));
}

// Another game already has the new name, on another disc (no part in the way): two games of
// one name could not be told apart, so the rename is refused before anything changes, the
// name meant as the list shows it too (a Latin-1 record another tool wrote).
struct TakenName {
    // Also the end of the test's name, where gtest accepts only letters, digits and underscores
    // and wants no duplicates.
    const char* Case;
    std::string Stored;  // the other game's Name bytes
    const char* Typed;   // the new name, UTF-8
    const char* Said;    // the name the refusal gives, UTF-8
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
void PrintTo(const TakenName& value, std::ostream* out)
{
    *out << value.Case;
}

class RenameGameTakenName : public RenameGameTest,
                            public ::testing::WithParamInterface<TakenName> {};

TEST_P(RenameGameTakenName, IsRefusedWithNothingChanged)
{
    // Its own boot id keeps its part files out of the way, so the refusal can come only from
    // comparing names.
    const GameEntry other = MakeEntry(GetParam().Stored, "ul.SCES_500.01", 1, MediaCD, 0x20);
    WriteList(dir.Path(), {Alpha, other});
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    WriteParts(dir.Path(), GetParam().Stored, "SCES_500.01", 1);
    const std::vector<std::string> before = ListNames(dir.Path());
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxString::FromUTF8(GetParam().Typed));

    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    EXPECT_EQ(result.Error, wxT("A game named \"") + wxString::FromUTF8(GetParam().Said) +
                                wxT("\" is already on the drive."));
    EXPECT_EQ(ListNames(dir.Path()), before) << "no part moved, no backup";
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Alpha, other}));
}

// In "Latin1" the stored byte and the two typed bytes differ but show the same text, so comparing
// bytes would miss it. In "CutToTheSame" the typed name has 39 bytes and is cut to 31, ending in
// "Reco", before it is compared; the message gives the cut name.
INSTANTIATE_TEST_SUITE_P(
    Names, RenameGameTakenName,
    ::testing::Values(TakenName{"Same", "Beta", "Beta", "Beta"},
                      TakenName{"Latin1", "Caf\xE9", "Caf\xC3\xA9", "Caf\xC3\xA9"},
                      TakenName{"CutToTheSame", "A Name Far Longer Than The Reco",
                                "A Name Far Longer Than The Record Holds",
                                "A Name Far Longer Than The Reco"}),
    [](const ::testing::TestParamInfo<TakenName>& info) {
        return std::string(info.param.Case);
    });

// The new name's part files are there already: the refusal says first which game holds them
// (found by checksum and boot id, as the loader finds a game's parts), then the file.
struct PartsInTheWay {
    const char* Case;
    // Alpha is put in front of these by the test, so the tables leave it out.
    std::vector<GameEntry> Others;  // the records beside Alpha
    std::string FilesOf;            // the name whose parts lie on the drive
    const char* NewName;
    const char* Holder;  // the sentence that names who holds them
};

void PrintTo(const PartsInTheWay& c, std::ostream* os)
{
    *os << c.Case;
}

class RenameGamePartsInTheWay : public RenameGameTest,
                                public ::testing::WithParamInterface<PartsInTheWay> {};

TEST_P(RenameGamePartsInTheWay, NamesTheGameThenTheFile)
{
    std::vector<GameEntry> entries{Alpha};
    entries.insert(entries.end(), GetParam().Others.begin(), GetParam().Others.end());
    WriteList(dir.Path(), entries);
    WriteParts(dir.Path(), "Alpha", Boot, 2, 1000, 'a');
    // The files are written under FilesOf but with Boot, so they lie where Alpha's parts would go.
    // When a game holds them, its record has Boot as well.
    WriteParts(dir.Path(), GetParam().FilesOf, Boot, 1, 1000, 'o');
    const std::vector<std::string> before = ListNames(dir.Path());
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxString::FromUTF8(GetParam().NewName));

    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    EXPECT_EQ(result.Error, wxString::FromUTF8(GetParam().Holder) + wxT(" \"") +
                                wxString::FromUTF8(Part(GetParam().NewName, 0)) +
                                wxT("\" already exists."))
        << result.Error;
    EXPECT_EQ(ListNames(dir.Path()), before) << "no part moved, no backup";
    // Read through the new name, though written under FilesOf: in "AnotherGame" both names have
    // one checksum and therefore lead to the same file.
    EXPECT_EQ(ReadBytes(Part(GetParam().NewName, 0)), std::string(1000, 'o'));
    EXPECT_EQ(ReadBytes(Part("Alpha", 1)), std::string(1000, 'a'));
    // The names in the two cases are not taken in the list, so it is the file on the drive that
    // stops the rename, before the record is touched.
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(entries));
}

// "Gamma zzwzz" and "Gamma 8Gs1c" have one checksum: the second's parts are the first's files.
INSTANTIATE_TEST_SUITE_P(
    Holders, RenameGamePartsInTheWay,
    ::testing::Values(
        PartsInTheWay{"AnotherGame",
                      {Beta, MakeEntry("Gamma zzwzz", "ul." + Boot, 1, MediaCD, 0x30)},
                      "Gamma zzwzz", "Gamma 8Gs1c",
                      "Cannot rename \"Alpha\" to \"Gamma 8Gs1c\": the part files of the new "
                      "name are already on the drive, and they belong to the game \"Gamma zzwzz\"."},
        PartsInTheWay{"NoGame", {Beta}, "Omega", "Omega",
                      "Cannot rename \"Alpha\" to \"Omega\": the part files of the new name are "
                      "already on the drive, and they belong to no game (they are leftovers)."}),
    [](const ::testing::TestParamInfo<PartsInTheWay>& info) {
        return std::string(info.param.Case);
    });

// An interrupted re-add leaves "<part name>.new" beside parts: a rename moves the parts only,
// each keeping its index, and the leftovers stay as they were (no "already exists").
class RenameGameLeftovers : public RenameGameTest,
                            public ::testing::WithParamInterface<unsigned> {};

TEST_P(RenameGameLeftovers, OnlyTheRealPartsMove)
{
    // Three parts instead of Alpha's two, so that even with two leftovers there is a part without
    // one.
    WriteList(dir.Path(), {MakeEntry("Alpha", "ul." + Boot, 3, MediaDVD, 0x10)});
    WriteParts(dir.Path(), "Alpha", Boot, 3, 1000, 'a');
    std::vector<std::string> leftovers;
    for (unsigned i = 0; i < GetParam(); ++i) {
        // The first leftover belongs to part 1 and the second to part 2, giving names that end in
        // "01.new" and "02.new"; part 0 has none.
        leftovers.push_back(PartNameOf("Alpha", Boot, 1 + i) + ".new");
        // Each leftover has its own text, so two that changed places would be noticed.
        WriteBytes(dir.File(leftovers.back()), "leftover " + std::to_string(i));
    }
    Load();

    const Outcome result = Rename(wxT("Alpha"), wxT("Omega"));

    EXPECT_TRUE(result.Ok()) << result.Error;
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_FALSE(PathExists(Part("Alpha", i)));
        EXPECT_EQ(ReadBytes(Part("Omega", i)), std::string(1000, 'a')) << "part " << i;
    }
    for (unsigned i = 0; i < GetParam(); ++i)
        EXPECT_EQ(ReadBytes(dir.File(leftovers[i])), "leftover " + std::to_string(i));
    // The list and its backup, three parts and the leftovers: 6 names with one leftover, 7 with
    // two.
    EXPECT_EQ(ListNames(dir.Path()).size(), 2u + 3u + GetParam()) << "nothing else was made";
}

INSTANTIATE_TEST_SUITE_P(OneAndTwo, RenameGameLeftovers, ::testing::Values(1u, 2u));

TEST_F(RenameGameTest, NoMatchChangesNothing)
{
    WriteList(dir.Path(), {Alpha});
    WriteParts(dir.Path(), "Alpha", Boot, 1);
    // The list and the part are on the drive, but nothing is loaded yet, so there is no record to
    // find. RenameGame does not load the list by itself.
    EXPECT_EQ(Rename(wxT("Alpha"), wxT("X")).Result, Outcome::Kind::NotFound) << "no list";
    Load();
    // Names are compared with case, so "alpha" is not "Alpha".
    EXPECT_EQ(Rename(wxT("alpha"), wxT("X")).Result, Outcome::Kind::NotFound);
    // Just the list and the one part: a rename that finds no game makes no backup.
    EXPECT_EQ(ListNames(dir.Path()).size(), 2u);
}

TEST(RenameGame, ReadOnlyDriveIsAFailureWithTheReason)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), {Alpha});
    WriteParts(drive.Path(), "Alpha", Boot, 2);
    const std::vector<std::string> before = ListNames(drive.Path());
    // The list, the parts and the names to compare have to be in place before this, as nothing can
    // be written afterwards. Loading still works on the read-only drive.
    ASSERT_TRUE(drive.RemountReadOnly());
    zandrelProcess process;
    const wxString folder = wxString::FromUTF8(drive.Path());
    process.LoadGameList(folder);

    const Outcome result = process.RenameGame(wxT("Alpha"), wxT("Omega"), folder);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("Read-only file system")), wxNOT_FOUND) << result.Error;
    // The message has to name the last of the two parts; one that speaks of part 0 alone is not
    // enough.
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(PartNameOf("Alpha", Boot, 1))), wxNOT_FOUND);
    EXPECT_EQ(ListNames(drive.Path()), before);
}

TEST(RenameGame, DriveOutOfFilesKeepsTheOldListWhole)
{
    Tmpfs drive("1m", "nr_inodes=4");  // the folder, the list and two parts: no temporary file
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), {Alpha});
    WriteParts(drive.Path(), "Alpha", Boot, 2);
    zandrelProcess process;
    const wxString folder = wxString::FromUTF8(drive.Path());
    process.LoadGameList(folder);

    // Moving a file takes no new inode, but creating one does, so the rename breaks off at the
    // first file it has to create.
    const Outcome result = process.RenameGame(wxT("Alpha"), wxT("Omega"), folder);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("No space left on device")), wxNOT_FOUND) << result.Error;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Alpha}));
    // The three names are the list and the two parts, so there is no backup either.
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "no temporary file is left";
}

// A part that will not move once the others have (a file mounted over itself cannot be
// renamed: EBUSY) leaves the game whole and sound under its old name, its record unchanged.
TEST_F(RenameGameTest, PartThatCannotMoveLeavesTheWholeGameUnderItsOldName)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root to mount a part over itself";
    // Three parts, with the stuck one in the middle: whichever end the rename starts from, one
    // part has already moved when part 1 fails, and it has to be moved back.
    const GameEntry three = MakeEntry("Alpha", "ul." + Boot, 3, MediaDVD, 0x10);
    WriteList(dir.Path(), {three, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 3);
    const std::string list = ReadBytes(dir.File("ul.cfg"));
    const std::vector<std::string> before = ListNames(dir.Path());
    // Binds the file onto itself, which adds no name to the folder and changes no content but
    // makes the file a mount point that cannot be renamed.
    ASSERT_EQ(::mount(Part("Alpha", 1).c_str(), Part("Alpha", 1).c_str(), nullptr, MS_BIND,
                      nullptr), 0);
    Load();

    // The mount is removed right after this call and before the checks, since a part that is still
    // a mount point could not be deleted with the folder, nor renamed in the second attempt.
    const Outcome result = Rename(wxT("Alpha"), wxT("Omega"));
    ::umount(Part("Alpha", 1).c_str());

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(PartNameOf("Alpha", Boot, 1))), wxNOT_FOUND)
        << result.Error;
    EXPECT_NE(result.Error.Find(wxT("Nothing was renamed")), wxNOT_FOUND) << result.Error;
    EXPECT_EQ(ListNames(dir.Path()), before) << "a part kept the new name";
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), list) << "the record was rewritten";
    // The backup belongs to rewriting the list, and that step must not be reached while a part is
    // still under its old name.
    EXPECT_FALSE(PathExists(dir.File("org.ul.cfg")));
    // Loads from the drive again, so the second rename relies on what the failed one left there
    // and not on records in memory. It succeeds only if the list still names the game and its
    // parts can move.
    Load();
    EXPECT_TRUE(Rename(wxT("Alpha"), wxT("Omega")).Ok()) << "the game is no longer whole";
}

} // namespace
