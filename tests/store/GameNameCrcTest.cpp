// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "GameNameCrc.h"
#include "zandrelProcess.h"
#include "PrintableBytes.h"

namespace {

// Checks the checksum of a game name against fixed values, running each one through both the free
// function and the zandrelProcess method so that the two cannot drift apart.
struct CrcCase {
    std::string name;
    std::uint32_t crc;
};

void PrintTo(const CrcCase& c, std::ostream* os)
{
    *os << '"' << PrintableBytes(c.name) << "\" (checksum " << std::hex << std::uppercase << c.crc
        << ')';
}

class GameNameCrcTest : public ::testing::TestWithParam<CrcCase> {};

TEST_P(GameNameCrcTest, MatchesCheckValue)
{
    EXPECT_EQ(GameNameCrc(GetParam().name), GetParam().crc);
    zandrelProcess process;
    EXPECT_EQ(process.GameNameCrc(GetParam().name.c_str()), GetParam().crc);
}

INSTANTIATE_TEST_SUITE_P(CheckValues, GameNameCrcTest,
                         ::testing::Values(CrcCase{"", 0u}, CrcCase{"abc", 0xBA16A184u},
                                           CrcCase{"123456789", 0xEA4C6FE1u}));

TEST(GameNameCrc, IncludesTheTerminatingZeroByte)
{
    // The same register run over the three bytes alone, without the zero byte, gives 0x2C17398C.
    EXPECT_NE(GameNameCrc("abc"), 0x2C17398Cu);
}

// Plain char is signed on some platforms, where a byte such as 0x80 widened without a cast would
// become negative and spoil the checksum; these names hold bytes above 0x7F to show that.
INSTANTIATE_TEST_SUITE_P(HighBytesAreUnsigned, GameNameCrcTest,
                         ::testing::Values(CrcCase{"\x80\xFF\xC3\xA9", 0xE09E5D3Eu},
                                           CrcCase{"\xE9t\xE9", 0x54752234u}));

} // namespace
