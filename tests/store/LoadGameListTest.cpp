#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "ListFile.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

namespace {

const std::vector<GameEntry> TwoGames = {MakeEntry("First", "ul.SLES_501.23", 1, MediaCD, 1),
                                         MakeEntry("Second", "ul.SLUS_200.01", 2, MediaDVD, 2)};

struct LengthCase {
    std::size_t length;
    bool valid;
    std::size_t entries;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.length << " bytes -> " << (c.valid ? "valid, " : "not valid, ") << c.entries << " records";
}

class LoadGameListLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LoadGameListLength, TakesWholeRecordsOnly)
{
    TempDir dir;
    const std::string file = (RecordBytes(TwoGames) + std::string(64, 'x')).substr(0, GetParam().length);
    WriteBytes(dir.File("ul.cfg"), file);
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));

    ASSERT_EQ(list, process.CurrentList.get());
    EXPECT_EQ(list->Valid, GetParam().valid);
    ASSERT_EQ(list->Entries.size(), GetParam().entries);
    EXPECT_EQ(RecordBytes(list->Entries), file.substr(0, 64 * GetParam().entries));
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), file) << "loading never changes the content";
}

INSTANTIATE_TEST_SUITE_P(Lengths, LoadGameListLength,
                         ::testing::Values(LengthCase{0, false, 0}, LengthCase{40, true, 0},
                                           LengthCase{63, true, 0}, LengthCase{64, true, 1},
                                           LengthCase{100, true, 1}, LengthCase{128, true, 2},
                                           LengthCase{160, true, 2}));

TEST(LoadGameList, NoListFileIsNotValidAndCreatesNothing)
{
    TempDir dir;
    zandrelProcess process;
    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));
    EXPECT_FALSE(list->Valid);
    EXPECT_TRUE(list->Entries.empty());
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

TEST(LoadGameList, FolderNamedLikeTheListIsNotValid)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("ul.cfg").c_str(), 0755), 0);
    zandrelProcess process;
    EXPECT_FALSE(process.LoadGameList(wxString::FromUTF8(dir.Path()))->Valid);
}

struct ModeCase {
    unsigned before;
    unsigned after;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << std::oct << "0" << c.before << " -> 0" << c.after;
}

class LoadGameListMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LoadGameListMode, AddsOnlyTheOwnerWriteBit)
{
    TempDir dir;
    WriteList(dir.Path(), TwoGames);
    ASSERT_EQ(chmod(dir.File("ul.cfg").c_str(), GetParam().before), 0);
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));

    EXPECT_TRUE(list->Valid);
    EXPECT_EQ(list->Entries.size(), 2u);
    EXPECT_EQ(FileMode(dir.File("ul.cfg")), GetParam().after);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(TwoGames));
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadGameListMode,
                         ::testing::Values(ModeCase{0444, 0644}, ModeCase{0404, 0604},
                                           ModeCase{0640, 0640}, ModeCase{0555, 0755},
                                           ModeCase{04444, 04644}));

TEST(LoadGameList, ReadOnlyDriveStillShowsItsGames)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), TwoGames);
    ASSERT_EQ(chmod(drive.File("ul.cfg").c_str(), 0444), 0);
    ASSERT_TRUE(drive.RemountReadOnly());
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(drive.Path()));

    EXPECT_TRUE(list->Valid);
    EXPECT_EQ(RecordBytes(list->Entries), RecordBytes(TwoGames));
    EXPECT_EQ(FileMode(drive.File("ul.cfg")), 0444u);
}

TEST(LoadGameList, NextLoadReplacesTheList)
{
    TempDir first, second;
    WriteList(first.Path(), TwoGames);
    WriteList(second.Path(), {TwoGames[1]});
    zandrelProcess process;
    process.LoadGameList(wxString::FromUTF8(first.Path()));
    const GameList* list = process.LoadGameList(wxString::FromUTF8(second.Path()));
    EXPECT_EQ(list, process.CurrentList.get());
    EXPECT_EQ(RecordBytes(list->Entries), RecordBytes({TwoGames[1]}));
}

// What a read that stops early gives: the file's length says more than arrived.
struct ShortReadCase {
    std::size_t length;
    std::size_t read;
    bool valid;
    std::size_t entries;
};

void PrintTo(const ShortReadCase& c, std::ostream* os)
{
    *os << c.read << " of " << c.length << " bytes read -> " << (c.valid ? "valid, " : "not valid, ") << c.entries << " records";
}

class DecodeListFileRead : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(DecodeListFileRead, DecodesOnlyWholeRecordsThatArrived)
{
    const std::string bytes = RecordBytes(TwoGames).substr(0, GetParam().read);
    const GameList list = DecodeListFile(bytes, GetParam().length);
    EXPECT_EQ(list.Valid, GetParam().valid);
    ASSERT_EQ(list.Entries.size(), GetParam().entries);
    EXPECT_EQ(RecordBytes(list.Entries), bytes.substr(0, 64 * GetParam().entries));
}

INSTANTIATE_TEST_SUITE_P(Reads, DecodeListFileRead,
                         ::testing::Values(ShortReadCase{128, 128, true, 2},
                                           ShortReadCase{128, 100, true, 1},
                                           ShortReadCase{128, 64, true, 1},
                                           ShortReadCase{128, 63, false, 0},
                                           ShortReadCase{128, 0, false, 0},
                                           ShortReadCase{40, 40, true, 0},
                                           ShortReadCase{40, 10, false, 0},
                                           ShortReadCase{0, 0, false, 0}));

} // namespace
