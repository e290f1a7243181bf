// SPDX-License-Identifier: GPL-3.0-or-later
// The 64-byte record as the loader lays it out, and its fields read as text.
#include <cstring>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "GameEntry.h"

namespace {

// A record made from the bytes a drive holds, never through the struct's own fields.
GameEntry FromBytes(const std::string& bytes)
{
    // Holds the struct to exactly the record's length, so padding added between fields would show
    // here.
    EXPECT_EQ(bytes.size(), sizeof(GameEntry));
    GameEntry entry;
    std::memcpy(&entry, bytes.data(), sizeof entry);
    return entry;
}

// Lays the record out by hand: name at 0, image at 32, parts at 47, media at 48, reserved from 49
// to 63, 64 bytes in all. Name may have at most 32 bytes and image at most 15; a longer one would
// make the unsigned subtraction wrap round.
std::string Record(const std::string& name, const std::string& image, unsigned char parts,
                   unsigned char media, const std::string& reserved = std::string(15, '\0'))
{
    std::string bytes = name + std::string(32 - name.size(), '\0');
    bytes += image + std::string(15 - image.size(), '\0');
    bytes += static_cast<char>(parts);
    bytes += static_cast<char>(media);
    bytes += reserved;
    return bytes;
}

} // namespace

TEST(GameEntry, FieldsSitAtTheLoadersOffsets)
{
    std::string reserved;
    // Fifteen different values, 0xA0 to 0xAE, so that a field shifted by even one byte is noticed.
    for (int i = 0; i < 15; ++i)
        reserved += static_cast<char>(0xA0 + i);
    const GameEntry entry = FromBytes(Record("Gran Turismo 4", "ul.SCUS_973.28", 3, 0x14, reserved));
    EXPECT_EQ(NameBytes(entry), "Gran Turismo 4");
    EXPECT_EQ(ImageBytes(entry), "ul.SCUS_973.28");
    EXPECT_EQ(entry.Parts, 3);
    EXPECT_EQ(entry.Media, MediaDVD);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(entry.Reserved[i], 0xA0 + i) << "reserved byte " << i;
}

TEST(GameEntry, NameOf32BytesWithoutZeroEndsAtTheField)
{
    const GameEntry entry = FromBytes(Record(std::string(32, 'N'), "ul.SLUS_209.46", 1, 0x12));
    // The byte after the name is the 'u' of the image, so a read that looked for a zero would run
    // on into the next field.
    EXPECT_EQ(NameBytes(entry), std::string(32, 'N'));
    EXPECT_EQ(NameText(entry), wxString(std::string(32, 'N')));
    EXPECT_EQ(ImageText(entry), wxT("ul.SLUS_209.46"));
}

TEST(GameEntry, ImageOf15BytesWithoutZeroLeavesThePartsByteOut)
{
    // Parts 'P' (0x50) would show as a 16th character if the field ran on.
    const GameEntry entry = FromBytes(Record("abc", "ul.SLUS_209.461", 'P', 0x14));
    EXPECT_EQ(ImageBytes(entry), "ul.SLUS_209.461");
    EXPECT_EQ(ImageText(entry), wxT("ul.SLUS_209.461"));
    // Fifteen characters less the three of "ul." leave twelve.
    EXPECT_EQ(BootIdText(entry), wxT("SLUS_209.461"));
}

TEST(GameEntry, ElevenCharacterBootIdFillsImageWithItsTerminator)
{
    const GameEntry entry = FromBytes(Record("abc", "ul.SLUS_209.46", 1, 0x14));
    // "ul." and eleven characters make 14, leaving the last of the field's 15 bytes for the zero.
    EXPECT_EQ(entry.Image[14], '\0');
    EXPECT_EQ(BootIdText(entry), wxT("SLUS_209.46"));
}

TEST(GameEntry, BytesAbove0x7FBecomeTheCharactersOfTheSameCode)
{
    // "Café ÿ" in ISO-8859-1; this build's FromAscii would assert on such bytes.
    const std::string name = "Caf\xE9 \xFF\x80";
    // The X also ends the hex escape, as it is no hex digit; a letter from A to F there would be
    // taken into the number.
    const GameEntry entry = FromBytes(Record(name, "ul.\xC9X", 1, 0x12));
    const wxString text = NameText(entry);
    ASSERT_EQ(text.length(), 7u);
    EXPECT_EQ(text[3].GetValue(), 0xE9u);
    EXPECT_EQ(text[5].GetValue(), 0xFFu);
    // ISO-8859-1 maps 0x80 to U+0080, whereas Windows-1252 would turn it into the euro sign.
    EXPECT_EQ(text[6].GetValue(), 0x80u);
    EXPECT_EQ(text, wxString(name.c_str(), wxConvISO8859_1));
    EXPECT_EQ(BootIdText(entry), wxString("\xC9X", wxConvISO8859_1));
}

namespace {

struct BootIdCase {
    const char* Image;
    const char* BootId;
};

void PrintTo(const BootIdCase& c, std::ostream* os)
{
    *os << c.Image;
}

class BootIdOfRecord : public ::testing::TestWithParam<BootIdCase> {};

} // namespace

TEST_P(BootIdOfRecord, TakesOutTheLeadingUlOnly)
{
    const GameEntry entry = FromBytes(Record("abc", GetParam().Image, 1, 0x14));
    EXPECT_EQ(BootIdText(entry), wxString(GetParam().BootId));
}

// The prefix goes once and only from the start: "ul.ul.SLUS_2.4" keeps its second "ul.", one in
// the middle stays, and capital "UL." is not a prefix. A bare "ul." leaves an empty id.
INSTANTIATE_TEST_SUITE_P(Images, BootIdOfRecord,
                         ::testing::Values(BootIdCase{"ul.SLUS_209.46", "SLUS_209.46"},
                                           BootIdCase{"SLUS_209.46", "SLUS_209.46"},
                                           BootIdCase{"ul.SLUSul._1", "SLUSul._1"},
                                           BootIdCase{"ul.ul.SLUS_2.4", "ul.SLUS_2.4"},
                                           BootIdCase{"SLUS_ul.1", "SLUS_ul.1"},
                                           BootIdCase{"ul.", ""},
                                           BootIdCase{"UL.SLUS_1", "UL.SLUS_1"}));

namespace {

struct MediaCase {
    unsigned char Code;
    const char* Text;
};

// The code is cast to int because a stream would print an unsigned char as a character, not as a
// number.
void PrintTo(const MediaCase& c, std::ostream* os)
{
    *os << "0x" << std::hex << std::uppercase << static_cast<int>(c.Code) << " -> \"" << c.Text << "\"";
}

class MediaOfRecord : public ::testing::TestWithParam<MediaCase> {};

} // namespace

TEST_P(MediaOfRecord, ShowsCdDvdOrNothing)
{
    EXPECT_EQ(MediaText(FromBytes(Record("abc", "ul.X", 1, GetParam().Code))),
              wxString(GetParam().Text));
}

// 0x13 lies between the two known codes and must give no text, so a range check would not do.
INSTANTIATE_TEST_SUITE_P(Codes, MediaOfRecord,
                         ::testing::Values(MediaCase{0x12, "CD"}, MediaCase{0x14, "DVD"},
                                           MediaCase{0x00, ""}, MediaCase{0x13, ""},
                                           MediaCase{0xFF, ""}));

TEST(GameEntry, MediaCodeOfEachMedia)
{
    EXPECT_EQ(MediaCode(GameMedia::Cd), MediaCD);
    EXPECT_EQ(MediaCode(GameMedia::Dvd), MediaDVD);
}

namespace {

// Title is kept apart from Text because it becomes part of the test's name, where googletest
// allows neither an empty string nor blanks or hyphens.
struct NamedMedia {
    const char* Title;
    const char* Text;
    std::optional<GameMedia> Media;
};

void PrintTo(const NamedMedia& c, std::ostream* os)
{
    *os << c.Title;
}

class MediaOfName : public ::testing::TestWithParam<NamedMedia> {};

} // namespace

// A name is the media's in any case; any other text names none, never a DVD by default.
TEST_P(MediaOfName, IsTheMediaOfThatNameOnly)
{
    // The optional is compared whole: nullopt equals nullopt alone, so text that names no media
    // cannot pass as either one.
    EXPECT_EQ(MediaNamed(wxString::FromUTF8(GetParam().Text)), GetParam().Media);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MediaOfName,
    ::testing::Values(NamedMedia{"CD", "CD", GameMedia::Cd}, NamedMedia{"cd", "cd", GameMedia::Cd},
                      NamedMedia{"Cd", "Cd", GameMedia::Cd}, NamedMedia{"DVD", "DVD", GameMedia::Dvd},
                      NamedMedia{"dvd", "dvd", GameMedia::Dvd},
                      NamedMedia{"empty", "", std::nullopt},
                      NamedMedia{"translated", "CD-ROM", std::nullopt},
                      NamedMedia{"blank", " CD", std::nullopt},
                      NamedMedia{"other", "BD", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Title); });

TEST(GameEntry, WrittenNameIsZeroFilledAndAtMost31Bytes)
{
    // All 32 bytes start out as 'o', so whatever the shorter name fails to clear remains visible.
    GameEntry entry = FromBytes(Record(std::string(32, 'o'), "ul.X", 1, 0x14));
    SetNameBytes(entry, "new");
    EXPECT_EQ(std::string(entry.Name, 32), "new" + std::string(29, '\0'));
    SetNameBytes(entry, std::string(40, 'L'));
    // Forty bytes are cut to 31 and the 32nd is zero, although a record read from a drive may use
    // all 32.
    EXPECT_EQ(std::string(entry.Name, 32), std::string(31, 'L') + '\0');
    // The image begins right behind the name, so it would show a write that went past the field.
    EXPECT_EQ(ImageBytes(entry), "ul.X");
}
