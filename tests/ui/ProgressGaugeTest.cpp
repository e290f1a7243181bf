// SPDX-License-Identifier: GPL-3.0-or-later
// The gauge's value for each kind of progress report.
#include <optional>

#include <gtest/gtest.h>

#include "ProgressGauge.h"

namespace {

struct GaugeCase {
    const char* Label;
    ConversionProgress Progress;
    std::optional<int> Value;
};

void PrintTo(const GaugeCase& c, std::ostream* os)
{
    *os << c.Label;
}

ConversionProgress Copied(std::int64_t done, std::int64_t total, bool flushing = false)
{
    ConversionProgress progress;
    progress.BytesDone = done;
    progress.BytesTotal = total;
    progress.Flushing = flushing;
    return progress;
}

class Gauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(Gauge, ShowsTheCopiedShareOrNone)
{
    EXPECT_EQ(GaugeValue(GetParam().Progress), GetParam().Value);
}

constexpr std::int64_t GiB = std::int64_t(1) << 30;

INSTANTIATE_TEST_SUITE_P(
    Reports, Gauge,
    ::testing::Values(GaugeCase{"start", Copied(0, 3 * GiB), 0},
                      GaugeCase{"third", Copied(GiB, 3 * GiB), 33},
                      GaugeCase{"largeImage", Copied(40 * GiB, 64 * GiB), 62},
                      // A full gauge would hide the dialog while the parts are put in place.
                      GaugeCase{"allCopied", Copied(3 * GiB, 3 * GiB), 99},
                      GaugeCase{"flushing", Copied(3 * GiB, 3 * GiB, true), std::nullopt},
                      GaugeCase{"noTotal", Copied(0, 0), std::nullopt}),
    [](const auto& info) { return info.param.Label; });

// A copy's own count: a share only while bytes are still to be copied.
TEST(GaugeShare, IsNoneBeforeTheTotalAndOnceAllIsCopied)
{
    EXPECT_EQ(GaugeShare(0, 0), std::nullopt);
    EXPECT_EQ(GaugeShare(0, 3 * GiB), 0);
    EXPECT_EQ(GaugeShare(2 * GiB, 3 * GiB), 66);
    EXPECT_EQ(GaugeShare(3 * GiB - 1, 3 * GiB), 99);
    EXPECT_EQ(GaugeShare(3 * GiB, 3 * GiB), std::nullopt);
}

} // namespace
