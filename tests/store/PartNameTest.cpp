// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the list file, its backup and a game's part files.
#include <ostream>

#include <gtest/gtest.h>

#include "GameNameCrc.h"
#include "PartFiles.h"

namespace {

struct PartNameCase {
    const char* GameName;
    const char* BootId;
    unsigned Index;
    const char* FileName;
};

void PrintTo(const PartNameCase& c, std::ostream* os)
{
    *os << c.FileName;
}

class PartFileNameOf : public ::testing::TestWithParam<PartNameCase> {};

} // namespace

TEST_P(PartFileNameOf, IsUlCrcBootIdAndHexIndex)
{
    const PartNameCase& c = GetParam();
    EXPECT_EQ(PartFileName(PartStem(GameNameCrc(c.GameName), wxString(c.BootId)), c.Index),
              wxString(c.FileName));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PartFileNameOf,
    ::testing::Values(PartNameCase{"abc", "SLUS_209.46", 0, "ul.BA16A184.SLUS_209.46.00"},
                      PartNameCase{"abc", "SLUS_209.46", 9, "ul.BA16A184.SLUS_209.46.09"},
                      PartNameCase{"abc", "SLUS_209.46", 10, "ul.BA16A184.SLUS_209.46.0A"},
                      PartNameCase{"abc", "SLUS_209.46", 31, "ul.BA16A184.SLUS_209.46.1F"},
                      // The last index a record can count, and past two digits no padding.
                      PartNameCase{"abc", "SLUS_209.46", 254, "ul.BA16A184.SLUS_209.46.FE"},
                      PartNameCase{"abc", "SLUS_209.46", 256, "ul.BA16A184.SLUS_209.46.100"},
                      // The empty name checksums to 0, still written as eight digits.
                      PartNameCase{"", "SCES_500.51", 0, "ul.00000000.SCES_500.51.00"},
                      // Leading zeros of the checksum are kept, digits are upper case.
                      PartNameCase{"\xE9t\xE9", "X", 1, "ul.54752234.X.01"}));

TEST(PartName, PathIsFolderSlashNameWithNothingNormalised)
{
    EXPECT_EQ(JoinPath(wxT("/media/usb"), wxT("ul.00000000.X.00")), wxT("/media/usb/ul.00000000.X.00"));
    EXPECT_EQ(ListFilePath(wxT("/media/usb")), wxT("/media/usb/ul.cfg"));
    EXPECT_EQ(BackupFilePath(wxT("/media/usb")), wxT("/media/usb/org.ul.cfg"));
    EXPECT_EQ(ListFilePath(wxT("/media/usb/")), wxT("/media/usb//ul.cfg"));
    EXPECT_EQ(ListFilePath(wxT("./a/../b")), wxT("./a/../b/ul.cfg"));
}

TEST(PartName, StemEndsWithTheDotBeforeTheIndex)
{
    EXPECT_EQ(PartStem(0xBA16A184u, wxT("SLUS_209.46")), wxT("ul.BA16A184.SLUS_209.46."));
    EXPECT_EQ(PartStem(0x0000000Fu, wxT("B")), wxT("ul.0000000F.B."));
}
