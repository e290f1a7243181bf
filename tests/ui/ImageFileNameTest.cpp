// SPDX-License-Identifier: GPL-3.0-or-later
// What an image's file name suggests: the game name (extension and boot-id prefix dropped, cut
// to the 32 bytes an added name holds), whether zandrel reads it, whether it is a CD.
#include <gtest/gtest.h>

#include "ImageFileName.h"

namespace {

struct NameCase {
    const char* Label;
    const char* Path;   // UTF-8
    const char* Name;   // UTF-8
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.Label;
}

class GameNameFromFile : public ::testing::TestWithParam<NameCase> {};

TEST_P(GameNameFromFile, Gives)
{
    const wxString name = GameNameFromFileName(wxString::FromUTF8(GetParam().Path));
    EXPECT_EQ(std::string(name.utf8_str()), GetParam().Name);
    EXPECT_LE(name.utf8_str().length(), 32u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GameNameFromFile,
    ::testing::Values(
        NameCase{"plain", "/games/Ico.iso", "Ico"},
        NameCase{"bootIdPrefix", "/g/SLUS_209.46.Need for Speed.iso", "Need for Speed"},
        NameCase{"bootIdPrefixWithBlank", "/g/SCES_500.51 - Ratchet.ISO", "Ratchet"},
        NameCase{"onlyABootId", "/g/SLUS_209.46.iso", "SLUS_209.46"},
        NameCase{"dotsInTheName", "/g/Dr. Muto.v1.1.iso", "Dr. Muto.v1.1"},
        NameCase{"cutAt32Bytes", "/g/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.iso",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        // 31 ASCII bytes and then a two-byte letter: the letter would make 33 bytes.
        NameCase{"cutAtACharacterBoundary", "/g/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\xC3\xA9.iso",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        NameCase{"wideCharacters", "/g/\xE3\x82\xBC\xE3\x83\xAB\xE3\x83\x80.iso",
                 "\xE3\x82\xBC\xE3\x83\xAB\xE3\x83\x80"}),
    [](const auto& info) { return info.param.Label; });

TEST(ImageFileName, TellsImagesAndCdImagesByTheirExtension)
{
    EXPECT_TRUE(IsImageFileName(wxT("/g/a.iso")));
    EXPECT_TRUE(IsImageFileName(wxT("/g/a.ISO")));
    EXPECT_TRUE(IsImageFileName(wxT("/g/a.cue")));
    EXPECT_FALSE(IsImageFileName(wxT("/g/notes.txt")));
    EXPECT_FALSE(IsImageFileName(wxT("/g/iso")));
    EXPECT_TRUE(IsCdImageFileName(wxT("/g/a.bin")));
    EXPECT_FALSE(IsCdImageFileName(wxT("/g/a.iso")));
}

} // namespace
