// SPDX-License-Identifier: GPL-3.0-or-later
// Which system.cnf is a PlayStation (PS1) disc's: a "BOOT =" line and no BOOT2 anywhere.
#include <string>

#include <gtest/gtest.h>

#include "ImageChecks.h"

namespace {

struct SystemCnfCase {
    const char* Label;
    // A std::string, not a C string, so that a text can carry a NUL and bytes after it.
    std::string Text;
    bool PlayStation;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case.
void PrintTo(const SystemCnfCase& c, std::ostream* os)
{
    *os << c.Label;
}

class PlayStationSystemCnf : public ::testing::TestWithParam<SystemCnfCase> {};

TEST_P(PlayStationSystemCnf, IsToldFromAPs2Ones)
{
    const std::string& text = GetParam().Text;
    // The size goes along with the pointer, so bytes after a NUL are handed over too.
    EXPECT_EQ(IsPlayStationSystemCnf(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
              GetParam().PlayStation);
}

// Labels become test names, so they must be unique and hold only letters, digits and underscores.
// The NUL case needs its length spelled out: 8 bytes before the NUL, 1 for it and 9 after make 18.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlayStationSystemCnf,
    ::testing::Values(
        SystemCnfCase{"ps1", "BOOT = cdrom:\\SLUS_000.67;1\r\nTCB = 4\r\n", true},
        SystemCnfCase{"ps1NoBlanks", "BOOT=cdrom:\\SCES_001.23;1\n", true},
        SystemCnfCase{"ps1LowerCaseAfterOtherLines", "tcb = 4\nboot\t= cdrom:\\X;1\n", true},
        SystemCnfCase{"ps2", "BOOT2 = cdrom0:\\SLUS_209.46;1\r\nVER = 1.00\r\n", false},
        SystemCnfCase{"bothLines", "BOOT = cdrom:\\A;1\r\nBOOT2 = cdrom0:\\B;1\r\n", false},
        SystemCnfCase{"otherKey", "BOOTX = cdrom:\\A;1\n", false},
        SystemCnfCase{"noKey", "cdrom:\\SLUS_000.67;1\n", false},
        SystemCnfCase{"bootAfterTheNul", std::string("VER = 1\n\0BOOT = x\n", 18), false},
        SystemCnfCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
