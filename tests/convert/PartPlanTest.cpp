// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PartFiles.h"
#include "PartWriter.h"

namespace {

// The sizes below are multiples of PartSize, most with a few bytes more or less, so they fall on
// both sides of a cut.
constexpr std::int64_t G = PartSize;

// LastLength is a full PartSize when the size divides evenly: 3 * G gives three parts, the last
// one as long as the others.
struct PlanCase {
    std::int64_t Size;
    std::size_t Parts;
    std::int64_t LastLength;
};

void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.Size << " bytes: " << c.Parts << " parts, the last of " << c.LastLength;
}

class PartPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PartPlanTest, CutsIntoFullPartsAndOneRest)
{
    const PlanCase c = GetParam();
    const std::vector<PartRange> plan = PlanParts(c.Size);
    // The loop takes the last part from the plan's size, so a wrong count ends the test here.
    ASSERT_EQ(plan.size(), c.Parts);
    // The running end of the parts so far. Each part must start there, which rules out gaps and
    // overlaps: for G + 1 the offsets are 0 and G, the lengths G and 1, and the sum is the image's
    // size.
    std::int64_t next = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].Index, i);
        EXPECT_EQ(plan[i].Offset, next);
        const std::int64_t expected = i + 1 == plan.size() ? c.LastLength : G;
        EXPECT_EQ(plan[i].Length, expected) << "part " << i;
        next += plan[i].Length;
    }
    EXPECT_EQ(next, c.Size);
}

// An empty image gives an empty plan, not one part of length zero.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PartPlanTest,
    ::testing::Values(PlanCase{0, 0, 0}, PlanCase{1, 1, 1}, PlanCase{G - 1, 1, G - 1},
                      PlanCase{G, 1, G}, PlanCase{G + 1, 2, 1}, PlanCase{3 * G, 3, G},
                      PlanCase{4 * G + 123456789, 5, 123456789}, PlanCase{16 * G + 1, 17, 1}));

// The number in a part's file name is hexadecimal with two digits: index 10 is 0A, 15 is 0F, and
// the seventeenth part, index 16, is 10.
TEST(PartPlan, SeventeenthPartIsIndexSixteen)
{
    const std::vector<PartRange> plan = PlanParts(16 * G + 1);
    ASSERT_EQ(plan.size(), 17u);
    const wxString stem = PartStem(0xBA16A184, wxT("SLUS_123.45"));
    EXPECT_EQ(PartFileName(stem, plan[0].Index), wxT("ul.BA16A184.SLUS_123.45.00"));
    EXPECT_EQ(PartFileName(stem, plan[10].Index), wxT("ul.BA16A184.SLUS_123.45.0A"));
    EXPECT_EQ(PartFileName(stem, plan[15].Index), wxT("ul.BA16A184.SLUS_123.45.0F"));
    EXPECT_EQ(PartFileName(stem, plan[16].Index), wxT("ul.BA16A184.SLUS_123.45.10"));
    EXPECT_EQ(plan[16].Offset, 16 * G);
}

// The cores go to the parts by their lengths: a short last part does not hold a full part's
// share of them while the full parts decode.
struct ReaderCase {
    const char* Name;
    unsigned Cores;
    std::int64_t ImageSize;
    std::vector<unsigned> Readers;  // per part
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PartReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PartReaders, ShareTheCoresByLength)
{
    const ReaderCase& c = GetParam();
    const std::vector<PartRange> plan = PlanParts(c.ImageSize);
    std::vector<unsigned> readers;
    // Each part asks for its own share, with the whole plan at hand to weigh its length against
    // the others.
    for (std::size_t i = 0; i < plan.size(); ++i)
        readers.push_back(ReadersForPart(c.Cores, plan, i));
    EXPECT_EQ(readers, c.Readers);
}

// The numbers fit a share rounded to the nearest whole and never below one. With 15 cores, two
// full parts get about 7.5 each, just under, so 7, and the tiny rest gets 1; eight full parts get
// 1.875 each, so 2. The sum may thus exceed the cores: 16 readers for 15 cores, or 4 for 2. A full
// and a half part split 6 cores into 4 and 2.
INSTANTIATE_TEST_SUITE_P(
    Plans, PartReaders,
    ::testing::Values(ReaderCase{"twoFullAndAFewSectors", 15, 2 * G + 6144, {7, 7, 1}},
                      ReaderCase{"eightFull", 15, 8 * G, {2, 2, 2, 2, 2, 2, 2, 2}},
                      ReaderCase{"oneShort", 15, 4096, {15}},
                      ReaderCase{"morePartsThanCores", 2, 4 * G, {1, 1, 1, 1}},
                      ReaderCase{"fullAndHalf", 6, G + G / 2, {4, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
