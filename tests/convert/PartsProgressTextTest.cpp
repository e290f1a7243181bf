// SPDX-License-Identifier: GPL-3.0-or-later
// The copy's text: the count of parts left while all are written at once, the part being
// written while they go one after another.
#include <gtest/gtest.h>

#include "PartWriter.h"

namespace {

struct TextCase {
    const char* Label;
    int Left, Total, Writing;
    double Percent;
    const wchar_t* Text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.Label;
}

class PartsProgressTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PartsProgressTextTest, NamesThePartsAndTheShare)
{
    const TextCase& c = GetParam();
    ConversionProgress progress;
    progress.PartsLeft = c.Left;
    progress.PartsTotal = c.Total;
    progress.PartWriting = c.Writing;
    EXPECT_EQ(PartsProgressText(progress, c.Percent), wxString(c.Text));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartsProgressTextTest,
    ::testing::Values(
        TextCase{"allAtOnce", 3, 5, 0, 37.52, L"Writing game parts ->  3 / 5   37.52 %"},
        TextCase{"allAtOnceDone", 0, 2, 0, 100.0, L"Writing game parts ->  0 / 2   100.00 %"},
        TextCase{"firstOfTwo", 2, 2, 1, 42.0, L"Writing game parts -> part 1 of 2   42.00 %"},
        TextCase{"secondOfTwo", 1, 2, 2, 75.5, L"Writing game parts -> part 2 of 2   75.50 %"}),
    [](const auto& info) { return info.param.Label; });

} // namespace
