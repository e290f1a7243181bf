// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of a copy that takes several steps: the steps are whole pages (16 MiB at most), the
// progress whole 1,000,000-byte blocks, and the two never line up.
#include <fcntl.h>

#include <gtest/gtest.h>

#include "CopyRange.h"
#include "DiskFolder.h"
#include "TempDir.h"
#include "UniqueFd.h"

namespace {

constexpr std::int64_t Offset = 4321;

struct ProgressCase {
    const char* Label;
    std::int64_t ImageAfterOffset;  // bytes the image holds from the offset on
    std::int64_t Length;            // the range asked for
    Outcome::Kind Result;
    std::int64_t BytesDone;
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
void PrintTo(const ProgressCase& value, std::ostream* out)
{
    *out << value.Label;
}

class StepProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(StepProgress, CountsTheWholeBlocksCopiedAcrossSteps)
{
    const ProgressCase c = GetParam();
    DiskFolder disk;
    const std::string image = disk.File("game.iso");
    const std::string part = disk.File("part");
    const std::string source = NoisyBytes(static_cast<std::size_t>(Offset + c.ImageAfterOffset));
    WriteBytes(image, source);
    UniqueFd in(::open(image.c_str(), O_RDONLY | O_CLOEXEC));
    UniqueFd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(in.IsOpen() && out.IsOpen());

    std::atomic<std::int64_t> bytesDone{-1};
    const StopToken stop;
    const Outcome outcome =
        CopyRange({in.Get(), wxT("game.iso"), out.Get(), wxT("part"), Offset, c.Length, bytesDone, stop});
    EXPECT_EQ(outcome.Result, c.Result) << outcome.Error;
    EXPECT_EQ(bytesDone.load(), c.BytesDone);
    // Whatever was copied before the image ended is in place.
    EXPECT_TRUE(ReadBytes(part) == source.substr(Offset)) << "the part differs from the image";
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, StepProgress,
    ::testing::Values(
        // 40 blocks over three steps; the final block is counted by the part's end, not here.
        ProgressCase{"FinishedNeverCountsItsFinalBlock", 40000000, 40000000,
                     Outcome::Kind::Done, 39000000},
        ProgressCase{"FinishedWithAShortFinalBlock", 40000001, 40000001, Outcome::Kind::Done,
                     40000000},
        // The image ends inside the second step: what was copied by then is counted.
        ProgressCase{"ImageEndsInsideABlock", 21500000, 40000000, Outcome::Kind::Failed,
                     21000000},
        ProgressCase{"ImageEndsOnABlockBoundary", 17000000, 40000000, Outcome::Kind::Failed,
                     17000000}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.Label); });

} // namespace
