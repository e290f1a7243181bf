// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "PartFiles.h"
#include "StoreFixtures.h"
#include "TempDir.h"

namespace {

// Checks how a game's part files are found in a folder and added up into the size shown, using
// real files in a temporary folder. Tests write parts under the names PartNameOf builds, make a
// record with MakeEntry and compare the size or the files found. A total is expected only when the
// parts the record counts are there as regular files and hold something, else the text is
// Corrupted. A PartFolder built for many games at once must answer like one built without a list.
wxString Folder(const TempDir& dir)
{
    return wxString::FromUTF8(dir.Path());
}

// A case's `what`, every character but letters and digits made '_'.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // gtest takes letters, digits and underscores in a case name and wants each name once per
    // suite, so two `what` texts must not differ in punctuation alone.
    std::string name = info.param.what;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

struct SizeCase {
    const char* what;
    std::uint8_t parts;        // the record's part count
    std::vector<unsigned> onDisk;  // indexes written, 1000 bytes each unless `size` says
    // Bytes written to each index in onDisk: three parts of 1024 make 3072 bytes, shown as 3.00
    // KB.
    std::size_t size;
    const char* text;
};

// gtest finds this through the argument's namespace, so it has to stay beside SizeCase; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.what;
}

class GameSizeTextCase : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GameSizeTextCase, ShowsTheTotalOrCorrupted)
{
    TempDir dir;
    const GameEntry entry = MakeEntry("abc", "ul.SLUS_209.46", GetParam().parts);
    for (unsigned index : GetParam().onDisk)
        WriteBytes(dir.File(PartNameOf("abc", "SLUS_209.46", index)), std::string(GetParam().size, 'p'));
    EXPECT_EQ(GameSizeText(Folder(dir), entry), wxString::FromUTF8(GetParam().text));
}

// Being there is not enough: two empty parts add up to 0 and count as Corrupted. With a count of
// 1, files 01 and 07 lie on disk too, yet only the 1024 bytes of part 00 are shown.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GameSizeTextCase,
    ::testing::Values(SizeCase{"one part", 1, {0}, 2048, "2.00 KB"},
                      SizeCase{"three parts", 3, {0, 1, 2}, 1024, "3.00 KB"},
                      SizeCase{"no parts counted", 0, {0}, 1024, "Corrupted"},
                      SizeCase{"middle part missing", 3, {0, 2}, 1024, "Corrupted"},
                      SizeCase{"all parts empty", 2, {0, 1}, 0, "Corrupted"},
                      // Parts 10 and up carry upper-case hex indexes, as the conversion names them.
                      SizeCase{"eleven parts", 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1024, "11.00 KB"},
                      SizeCase{"strays beyond the count do not add", 1, {0, 1, 7}, 1024, "1.00 KB"}),
    CaseName<SizeCase>);

TEST(GameSizeText, DecimalIndexTenIsNotTakenForPartTen)
{
    TempDir dir;
    const GameEntry entry = MakeEntry("abc", "ul.SLUS_209.46", 11);
    WriteParts(dir.Path(), "abc", "SLUS_209.46", 10);
    // The first 24 characters are "ul." (3), the checksum (8), a dot, the boot id (11) and a dot,
    // so this swaps the index for a decimal 10. Eleven parts need 00 to 0A, and 0A is the one not
    // there.
    WriteBytes(dir.File(PartNameOf("abc", "SLUS_209.46", 0).substr(0, 24) + "10"), "x");
    // Guards the name cut by hand: with a wrong length the size would be Corrupted as well, and
    // the test would pass without trying its case.
    ASSERT_TRUE(PathExists(dir.File("ul.BA16A184.SLUS_209.46.10")));
    EXPECT_EQ(GameSizeText(Folder(dir), entry), wxT("Corrupted"));
}

// Only the record's own leading "ul." is not part of the boot id.
TEST(GameSizeText, ImageHoldingUlAfterItsOwnKeepsIt)
{
    TempDir dir;
    WriteBytes(dir.File(PartNameOf("abc", "SLUSul._1", 0)), std::string(1024, 'p'));
    // The trap: dropping every "ul." from "ul.SLUSul._1" would leave SLUS_1, whose file would show
    // as 2.00 KB.
    WriteBytes(dir.File(PartNameOf("abc", "SLUS_1", 0)), std::string(2048, 'p'));
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.SLUSul._1", 1)), wxT("1.00 KB"));
}

TEST(GameSizeText, PartThatIsALinkOrFolderIsMissing)
{
    TempDir dir;
    WriteBytes(dir.File("elsewhere"), std::string(1024, 'p'));
    // The target is a regular file with 1024 bytes, so a lookup that follows the link would show
    // 1.00 KB.
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File(PartNameOf("abc", "B", 0)).c_str()), 0);
    // A folder can report a size above zero, so the size alone does not tell it from a part.
    ASSERT_EQ(mkdir(dir.File(PartNameOf("abc", "C", 0)).c_str(), 0755), 0);
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.B", 1)), wxT("Corrupted"));
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.C", 1)), wxT("Corrupted"));
}

// What stands in the place of part 01 of a game listed among many, its parts looked up together
// (by several threads once there are enough of them).
struct ListedPartCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table capture nothing and get the folder and
    // the part's name as arguments. It returns void because gtest's ASSERT macros need that.
    void (*make)(const TempDir& dir, const std::string& part);
    const char* text;
};

void PrintTo(const ListedPartCase& c, std::ostream* os)
{
    *os << c.what;
}

class ListedTogether : public ::testing::TestWithParam<ListedPartCase> {};

TEST_P(ListedTogether, EachGameGetsItsOwnPartsAsOneByOne)
{
    TempDir dir;
    std::vector<GameEntry> games;
    // Both parts of game n hold 1024 * (n + 1) bytes, so no two games share a total and a size
    // given to the wrong game shows: game 0 has 2048 bytes, game 99 has 204800.
    for (unsigned game = 0; game < 100; ++game) {
        const std::string name = "game " + std::to_string(game);
        games.push_back(MakeEntry(name, "ul.SLUS_100.00", 2));
        for (unsigned index = 0; index < 2; ++index)
            WriteBytes(dir.File(PartNameOf(name, "SLUS_100.00", index)), std::string(1024 * (game + 1), 'p'));
    }
    // Two records of one stem, counting different parts: each is sized by its own count.
    games.push_back(MakeEntry("odd", "ul.SLUS_209.46", 2));
    games.push_back(MakeEntry("odd", "ul.SLUS_209.46", 1));
    games.push_back(MakeEntry("odd", "SLUS_209.46", 2));  // no "ul.": the same boot id, the same parts
    WriteBytes(dir.File(PartNameOf("odd", "SLUS_209.46", 0)), std::string(1024, 'p'));
    // The folder is complete before either PartFolder is made, so the answers do not hang on when
    // the files are looked up.
    GetParam().make(dir, PartNameOf("odd", "SLUS_209.46", 1));

    const PartFolder together(Folder(dir), games);
    const PartFolder alone(Folder(dir));
    for (unsigned game = 0; game < 100; ++game)
        ASSERT_EQ(together.GameSizeTotal(games[game]), 2048u * (game + 1)) << game;
    // Entries 100 to 102 are the three "odd" records in the order they were pushed; changing the
    // loop's count above shifts them.
    EXPECT_EQ(together.GameSizeText(games[100]), wxString::FromUTF8(GetParam().text));
    EXPECT_EQ(alone.GameSizeText(games[100]), wxString::FromUTF8(GetParam().text));
    // This record counts one part, so whatever the case put in the place of part 01 must not
    // matter.
    EXPECT_EQ(together.GameSizeText(games[101]), wxT("1.00 KB"));
    EXPECT_EQ(together.GameSizeText(games[102]), wxString::FromUTF8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ListedTogether,
    ::testing::Values(
        ListedPartCase{"regular file", [](const TempDir& dir, const std::string& part) {
                           WriteBytes(dir.File(part), std::string(1024, 'p'));
                       }, "2.00 KB"},
        ListedPartCase{"nothing", [](const TempDir&, const std::string&) {}, "Corrupted"},
        ListedPartCase{"link to a regular file", [](const TempDir& dir, const std::string& part) {
                           WriteBytes(dir.File("elsewhere"), std::string(1024, 'p'));
                           ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File(part).c_str()), 0);
                       }, "Corrupted"},
        ListedPartCase{"folder", [](const TempDir& dir, const std::string& part) {
                           ASSERT_EQ(mkdir(dir.File(part).c_str(), 0755), 0);
                       }, "Corrupted"},
        ListedPartCase{"pipe", [](const TempDir& dir, const std::string& part) {
                           // Opening a pipe for reading blocks until a writer comes, so a lookup
                           // that opened the part to check it would hang here.
                           ASSERT_EQ(mkfifo(dir.File(part).c_str(), 0644), 0);
                       }, "Corrupted"},
        // "ul.00A1B2C3..." against "ul.00a1b2c3...": another file where names have case.
        ListedPartCase{"file named in the other case", [](const TempDir& dir, const std::string& part) {
                           std::string lower = part;
                           for (char& c : lower)
                               c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
                           // Without an upper-case letter in the name, the file written next would
                           // be the part itself and not another one.
                           ASSERT_NE(lower, part);
                           WriteBytes(dir.File(lower), std::string(1024, 'p'));
                       }, "Corrupted"}),
    CaseName<ListedPartCase>);

TEST(FindGameParts, MatchesTheLiteralStemAndAnIndexOnly)
{
    TempDir dir;
    // Each of these has the exact checksum and boot id followed by two hexadecimal digits, in
    // either case for the digits but not for the checksum.
    const std::vector<std::string> mine = {PartNameOf("abc", "SLUS_209.46", 0),
                                           PartNameOf("abc", "SLUS_209.46", 10),
                                           "ul.BA16A184.SLUS_209.46.0a"};          // the loader's case
    const std::vector<std::string> others = {PartNameOf("abc", "SLUS_209.4", 0),     // shorter boot id
                                             PartNameOf("abc", "SLUS_209.467", 0),   // longer boot id
                                             PartNameOf("abd", "SLUS_209.46", 0),    // other name
                                             "ul.ba16a184.SLUS_209.46.00",         // other case
                                             "xul.BA16A184.SLUS_209.46.00",
                                             "ul.BA16A184.SLUS_209.46.",           // no index
                                             "ul.BA16A184.SLUS_209.46.0",          // one digit
                                             "ul.BA16A184.SLUS_209.46.0G",         // not hexadecimal
                                             "ul.BA16A184.SLUS_209.46.00.bak",     // a copy
                                             "ul.BA16A184.SLUS_209.46.00.new"};    // an add's leftover
    for (const auto& name : mine)
        WriteBytes(dir.File(name), "m");
    for (const auto& name : others)
        WriteBytes(dir.File(name), "o");

    std::vector<std::string> found;
    // The record counts one part, yet three files are expected: the search goes by the stem and
    // the form of the index, not by the count.
    for (const PartFile& part : FindGameParts(Folder(dir), MakeEntry("abc", "ul.SLUS_209.46", 1))) {
        found.push_back(std::string(part.Name.utf8_str()));
        EXPECT_EQ(part.Path, Folder(dir) + wxT("/") + part.Name);
        EXPECT_EQ(part.Size, 1u);
    }
    std::vector<std::string> expected = mine;
    // Only the expected names are sorted, so the search itself has to return byte order: 00, 0A,
    // 0a.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(FindGameParts, UnreadableFolderReportsWhy)
{
    int error = 0;
    // An empty result alone could also mean a folder without parts; the error number is what tells
    // the two apart.
    EXPECT_TRUE(FindGameParts(wxT("/nonexistent-zandrel"), MakeEntry("abc", "ul.X", 1), &error).empty());
    EXPECT_EQ(error, ENOENT);
}

// Boot ids that would make a path leave the folder, or a wildcard match others' files.
class UnusableBootId : public ::testing::TestWithParam<std::string> {};

TEST_P(UnusableBootId, HasNoStemNoPartsAndShowsCorrupted)
{
    TempDir dir;
    const GameEntry entry = MakeEntry("abc", "ul." + GetParam(), 1);
    // This file carries the checksum of the record's own name and the boot id "A", so "*", "?" and
    // "A*" would all find it if they were taken as wildcards.
    WriteBytes(dir.File(PartNameOf("abc", "A", 0)), "someone else's game");
    EXPECT_FALSE(RecordPartStem(entry).has_value());
    EXPECT_TRUE(FindGameParts(Folder(dir), entry).empty());
    EXPECT_EQ(GameSizeText(Folder(dir), entry), wxT("Corrupted"));
}

// Three ids hold a slash, three a wildcard, three a control character (the tab among them), and
// the last a backslash.
INSTANTIATE_TEST_SUITE_P(Crafted, UnusableBootId,
                         ::testing::Values("../x", "/", "a/b", "*", "?", "A*", "\x01", "a\tb",
                                           "\x7f", "a\\b"));

} // namespace
