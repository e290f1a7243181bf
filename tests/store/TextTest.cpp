// SPDX-License-Identifier: GPL-3.0-or-later
// How names and paths become text and back, and how text from outside is shown.
#include <gtest/gtest.h>

#include "GameRecord.h"
#include "PrintableBytes.h"
#include "Text.h"

namespace {

// A character that stands for a byte that was not UTF-8, as wxConvFileName gives it.
wxString RawByte(unsigned byte)
{
    return wxString(wxUniChar(0x100000 + byte));
}

struct ShownCase {
    const char* Title;
    wxString Text;
    wxString Shown;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.Title;
}

class VisibleTextOf : public ::testing::TestWithParam<ShownCase> {};

TEST_P(VisibleTextOf, EscapesWhatCannotBeShown)
{
    EXPECT_EQ(VisibleText(GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VisibleTextOf,
    ::testing::Values(
        ShownCase{"plain", wxT("Game 1"), wxT("Game 1")},
        ShownCase{"lineBreak", wxT("A\nB"), wxT("A\\x0AB")},
        ShownCase{"escape", wxT("\x1b[2J"), wxT("\\x1B[2J")},
        ShownCase{"delete", wxString(wxUniChar(0x7F)), wxT("\\x7F")},
        ShownCase{"firstC1", wxT("A") + wxString(wxUniChar(0x80)), wxT("A\\x80")},
        ShownCase{"cursorC1", wxString(wxUniChar(0x9B)) + wxT("2J"), wxT("\\x9B2J")},
        ShownCase{"lastC1", wxString(wxUniChar(0x9F)), wxT("\\x9F")},
        ShownCase{"noBreakSpace", wxString(wxUniChar(0xA0)), wxString(wxUniChar(0xA0))},
        ShownCase{"accent", wxString::FromUTF8("Caf\xC3\xA9"), wxString::FromUTF8("Caf\xC3\xA9")},
        ShownCase{"byteNotUtf8", wxT("Caf") + RawByte(0xE9), wxT("Caf\\xE9")}),
    [](const auto& info) { return std::string(info.param.Title); });

TEST(RawBytesVisible, EscapesOnlyBytesThatWereNotUtf8)
{
    EXPECT_EQ(RawBytesVisible(wxT("a\tb\n") + RawByte(0xFF)), wxT("a\tb\n\\xFF"));
}

// What a record's Name shows: UTF-8 when its bytes are, one character per byte otherwise.
struct NameCase {
    std::string Bytes;
    std::string Shown;  // UTF-8
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << PrintableBytes(c.Bytes) << "\" shown as \"" << PrintableBytes(c.Shown) << '"';
}

class NameBytesShown : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameBytesShown, AsUtf8OrOneCharacterPerByte)
{
    EXPECT_EQ(Utf8OrLatin1ToText(GetParam().Bytes), wxString::FromUTF8(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameBytesShown,
    ::testing::Values(NameCase{"", ""}, NameCase{"Game", "Game"},
                      NameCase{"Caf\xC3\xA9", "Caf\xC3\xA9"},            // written by zandrel
                      NameCase{"Caf\xE9", "Caf\xC3\xA9"},                // Latin-1, another tool
                      NameCase{"Fu\xDF" "ball", "Fu\xC3\x9F" "ball"},
                      NameCase{"\xC3", "\xC3\x83"},                      // half a character
                      NameCase{"\xE2\x82\xAC", "\xE2\x82\xAC"},
                      // U+1000E9, the character that stands for a stray byte 0xE9 in a path
                      NameCase{"\xF4\x80\x83\xA9", "\xC3\xB4\xC2\x80\xC2\x83\xC2\xA9"}));

// A new name stored: UTF-8, cut at a character so that it fits the bytes it may hold.
struct CutCase {
    std::string Typed;  // UTF-8
    std::size_t Limit;
    std::string Stored;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << '"' << PrintableBytes(c.Typed) << "\" in " << c.Limit << " bytes";
}

class Utf8Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8Cut, NeverSplitsACharacter)
{
    EXPECT_EQ(TextToUtf8Within(wxString::FromUTF8(GetParam().Typed), GetParam().Limit),
              GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Cut,
    ::testing::Values(CutCase{"Pok\xC3\xA9mon", 31, "Pok\xC3\xA9mon"},
                      CutCase{"Pok\xC3\xA9mon", 4, "Pok"},
                      CutCase{"Pok\xC3\xA9mon", 5, "Pok\xC3\xA9"},
                      CutCase{"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
                      CutCase{"\xF0\x9F\x8E\xAE", 3, ""},
                      CutCase{std::string(31, 'x'), 31, std::string(31, 'x')},
                      CutCase{std::string(32, 'x'), 31, std::string(31, 'x')}));

TEST(RenamedNameBytes, HoldAtMost31BytesEndingAtACharacter)
{
    const std::string stored = RenamedNameBytes(wxString::FromUTF8(std::string(30, 'x') + "\xC3\xA9"));
    EXPECT_EQ(stored, std::string(30, 'x'));
    EXPECT_EQ(RenamedNameBytes(wxString::FromUTF8("Pok\xC3\xA9mon")), "Pok\xC3\xA9mon");
}

// A path's bytes come back as they went in, UTF-8 or not: the test main sets up file names as
// zandrel-cli does.
TEST(NativePath, BytesThatAreNotUtf8RoundTrip)
{
    for (const std::string bytes : {"/tmp/Caf\xE9", "/tmp/\xFF\xFE", "/tmp/Caf\xC3\xA9", "/tmp/\xC3"}) {
        const wxString text = TextFromNative(bytes);
        EXPECT_FALSE(text.empty()) << PrintableBytes(bytes);
        EXPECT_EQ(NativePath(text), bytes) << PrintableBytes(bytes);
        EXPECT_EQ(TextToUtf8(text), bytes) << PrintableBytes(bytes);
    }
}

TEST(NativePath, ShownWithTheStrayByteEscaped)
{
    EXPECT_EQ(VisibleText(TextFromNative("/tmp/Caf\xE9")), wxT("/tmp/Caf\\xE9"));
}

TEST(ShortenedText, CutsLongTextTo64CharactersAndDots)
{
    EXPECT_EQ(ShortenedText(wxString(wxT('B'), 3000)), wxString(wxT('B'), 64) + wxT("..."));
    EXPECT_EQ(ShortenedText(wxString(wxT('B'), 64)), wxString(wxT('B'), 64));
}

TEST(BootIdProblem, ALongBootIdIsCutInTheMessage)
{
    const wxString problem = BootIdProblem(wxString(wxT('S'), 3000));
    EXPECT_EQ(problem, wxT("The boot id \"") + wxString(wxT('S'), 64) +
                           wxT("...\" in system.cnf is longer than 12 characters."));
}

} // namespace
