// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include "PartFiles.h"
#include "StoreFixtures.h"
#include "TempDir.h"

namespace {

wxString Folder(const TempDir& dir)
{
    return wxString::FromUTF8(dir.Path());
}

struct SizeCase {
    const char* what;
    std::uint8_t parts;        // the record's part count
    std::vector<unsigned> onDisk;  // indexes written, 1000 bytes each unless `size` says
    std::size_t size;
    const char* text;
};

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
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(GameSizeText, DecimalIndexTenIsNotTakenForPartTen)
{
    TempDir dir;
    const GameEntry entry = MakeEntry("abc", "ul.SLUS_209.46", 11);
    WriteParts(dir.Path(), "abc", "SLUS_209.46", 10);
    WriteBytes(dir.File(PartNameOf("abc", "SLUS_209.46", 0).substr(0, 24) + "10"), "x");
    ASSERT_TRUE(PathExists(dir.File("ul.BA16A184.SLUS_209.46.10")));
    EXPECT_EQ(GameSizeText(Folder(dir), entry), wxT("Corrupted"));
}

// Only the record's own leading "ul." is not part of the boot id.
TEST(GameSizeText, ImageHoldingUlAfterItsOwnKeepsIt)
{
    TempDir dir;
    WriteBytes(dir.File(PartNameOf("abc", "SLUSul._1", 0)), std::string(1024, 'p'));
    WriteBytes(dir.File(PartNameOf("abc", "SLUS_1", 0)), std::string(2048, 'p'));
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.SLUSul._1", 1)), wxT("1.00 KB"));
}

TEST(GameSizeText, PartThatIsALinkOrFolderIsMissing)
{
    TempDir dir;
    WriteBytes(dir.File("elsewhere"), std::string(1024, 'p'));
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File(PartNameOf("abc", "B", 0)).c_str()), 0);
    ASSERT_EQ(mkdir(dir.File(PartNameOf("abc", "C", 0)).c_str(), 0755), 0);
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.B", 1)), wxT("Corrupted"));
    EXPECT_EQ(GameSizeText(Folder(dir), MakeEntry("abc", "ul.C", 1)), wxT("Corrupted"));
}

TEST(FindGameParts, MatchesTheLiteralStemAndAnIndexOnly)
{
    TempDir dir;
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
    for (const PartFile& part : FindGameParts(Folder(dir), MakeEntry("abc", "ul.SLUS_209.46", 1))) {
        found.push_back(std::string(part.Name.utf8_str()));
        EXPECT_EQ(part.Path, Folder(dir) + wxT("/") + part.Name);
        EXPECT_EQ(part.Size, 1u);
    }
    std::vector<std::string> expected = mine;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(FindGameParts, UnreadableFolderReportsWhy)
{
    int error = 0;
    EXPECT_TRUE(FindGameParts(wxT("/nonexistent-zandrel"), MakeEntry("abc", "ul.X", 1), &error).empty());
    EXPECT_EQ(error, ENOENT);
}

// Boot ids that would make a path leave the folder, or a wildcard match others' files.
class UnusableBootId : public ::testing::TestWithParam<std::string> {};

TEST_P(UnusableBootId, HasNoStemNoPartsAndShowsCorrupted)
{
    TempDir dir;
    const GameEntry entry = MakeEntry("abc", "ul." + GetParam(), 1);
    WriteBytes(dir.File(PartNameOf("abc", "A", 0)), "someone else's game");
    EXPECT_FALSE(RecordPartStem(entry).has_value());
    EXPECT_TRUE(FindGameParts(Folder(dir), entry).empty());
    EXPECT_EQ(GameSizeText(Folder(dir), entry), wxT("Corrupted"));
}

INSTANTIATE_TEST_SUITE_P(Crafted, UnusableBootId,
                         ::testing::Values("../x", "/", "a/b", "*", "?", "A*", "\x01", "a\tb",
                                           "\x7f", "a\\b"));

} // namespace
