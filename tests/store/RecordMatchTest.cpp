// SPDX-License-Identifier: GPL-3.0-or-later
// The one lookup of a record by the name shown for it, as the grid, the commands and the
// store's delete and rename use it.
#include <gtest/gtest.h>

#include "RecordMatch.h"
#include "StoreFixtures.h"
#include "Text.h"

namespace {

const GameEntry Utf8Cafe = MakeEntry("Caf\xC3\xA9", "ul.SLUS_200.01", 1);  // as zandrel adds it
const GameEntry Latin1Cafe = MakeEntry("Caf\xE9", "ul.SLUS_200.02", 1);    // another tool's
const GameEntry Plain = MakeEntry("Plain", "ul.SLUS_200.03", 1);

struct MatchCase {
    const char* Title;
    std::vector<GameEntry> Entries;
    std::string Name;  // bytes, as a command-line word arrives
    std::optional<std::size_t> Found;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.Title;
}

class FindByShownName : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FindByShownName, FindsTheRecordShownUnderTheName)
{
    GameList list;
    list.Valid = true;
    list.Entries = GetParam().Entries;
    EXPECT_EQ(FindRecordByShownName(&list, TextFromNative(GetParam().Name)), GetParam().Found);
}

const std::string Cafe = "Caf\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Table, FindByShownName,
    ::testing::Values(
        MatchCase{"utf8Record", {Plain, Utf8Cafe}, Cafe, 1},
        MatchCase{"latin1Record", {Plain, Latin1Cafe}, Cafe, 1},
        MatchCase{"bothShowAlikeTheExactBytesWin", {Latin1Cafe, Utf8Cafe}, Cafe, 1},
        MatchCase{"twinsTheFirstIsFound", {Plain, Utf8Cafe, Utf8Cafe}, Cafe, 1},
        // A command-line word that is not UTF-8 names the record of those very bytes.
        MatchCase{"typedAsBytes", {Utf8Cafe, Latin1Cafe}, "Caf\xE9", 1},
        MatchCase{"sevenBitOnlyIsNotEnough", {Utf8Cafe}, "Caf_", std::nullopt},
        MatchCase{"caseMatters", {Plain}, "plain", std::nullopt},
        MatchCase{"noRecords", {}, Cafe, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Title); });

// What the grid passes for a row: each record's exact name finds that record, whatever shows
// alike before it.
TEST(FindByShownName, EachRecordsExactNameFindsIt)
{
    GameList list;
    list.Valid = true;
    list.Entries = {Utf8Cafe, Latin1Cafe, Plain, Latin1Cafe};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(FindRecordByShownName(&list, ExactNameText(list.Entries[i])), i) << i;
}

TEST(FindByShownName, NoListFindsNothing)
{
    EXPECT_EQ(FindRecordByShownName(static_cast<const GameList*>(nullptr), wxT("Caf")), std::nullopt);
}

} // namespace
