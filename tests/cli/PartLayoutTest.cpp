// SPDX-License-Identifier: GPL-3.0-or-later
// When a part counts as one run on the disk, from the extents the file system reports.
#include <gtest/gtest.h>

#include "PartLayout.h"

namespace {

struct LayoutCase {
    const char* Title;
    std::vector<ExtentPlace> Extents;
    std::uint64_t Size;
    unsigned Runs;
    bool Holes;
};

// Test lines name the case, not its bytes.
void PrintTo(const LayoutCase& value, std::ostream* out)
{
    *out << value.Title;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, CountsRunsAndHoles)
{
    const auto layout = LayoutOfExtents(GetParam().Extents, GetParam().Size);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Runs, GetParam().Runs);
    EXPECT_EQ(layout->Holes, GetParam().Holes);
}

constexpr std::uint64_t M = 1 << 20;

const LayoutCase LayoutCases[] = {
    {"Empty", {}, 0, 0, false},
    {"OneExtent", {{0, 100 * M, 8 * M}}, 8 * M, 1, false},
    // ext4 cuts a long run into extents of 128 MiB that continue each other on the disk.
    {"ContinuingExtents", {{0, 100 * M, 128 * M}, {128 * M, 228 * M, 128 * M}}, 256 * M, 1, false},
    {"GapOnTheDisk", {{0, 100 * M, 4 * M}, {4 * M, 500 * M, 4 * M}}, 8 * M, 2, false},
    {"ThreePieces", {{0, 9 * M, M}, {M, 3 * M, M}, {2 * M, 4 * M, M}}, 3 * M, 2, false},
    {"HoleInTheMiddle", {{0, 100 * M, M}, {3 * M, 103 * M, M}}, 4 * M, 2, true},
    {"HoleAtTheEnd", {{0, 100 * M, M}}, 4 * M, 1, true},
    {"OnlyAHole", {}, 4 * M, 0, true},
    {"ReservedBeyondTheEnd", {{0, 100 * M, M}, {M, 700 * M, M}}, M, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Cli, Layout, ::testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(Layout, AnExtentWithoutAPlaceMeansTheFileSystemCannotTell)
{
    EXPECT_FALSE(LayoutOfExtents({{0, 0, 4096, false}}, 4096));
}

} // namespace
