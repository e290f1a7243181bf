// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageChecks.h"
#include "PrintableBytes.h"

namespace {

// Feeds short texts to ParseBootId and compares the id it returns, as UTF-8, with the one
// expected. The parameterized test pads each ParseCase with zeros to a full SystemCnfBlockSize
// block, so the parser meets a NUL after the text. A separate test fills the block to its last
// byte, leaving no NUL to stop at.
struct ParseCase {
    const char* Label;
    std::string Block;
    std::string BootId;  // UTF-8
};

// A byte string on one line, quoted.
std::string Escaped(const std::string& bytes)
{
    return "\"" + PrintableBytes(bytes) + "\"";
}

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.Label << ": " << Escaped(c.Block) << " -> " << Escaped(c.BootId);
}

class BootIdParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BootIdParserTest, TakesTheTextBetweenFirstBackslashAndNextSemicolon)
{
    const ParseCase& c = GetParam();
    // The block as the image holds it: the file's bytes, the rest of the sector zero.
    std::vector<unsigned char> block(SystemCnfBlockSize, 0);
    // The copy has no bounds check of its own: a case's text must not be longer than
    // SystemCnfBlockSize.
    std::copy(c.Block.begin(), c.Block.end(), block.begin());
    EXPECT_EQ(std::string(ParseBootId(block.data(), block.size()).utf8_str()), c.BootId);
}

// The length 10 given to nulStops keeps the NUL inside the string, where a plain literal would end
// at "NA". In semicolonBeforeBackslash the first semicolon does not count, since the search for
// one starts after the backslash.
INSTANTIATE_TEST_SUITE_P(
    Texts, BootIdParserTest,
    ::testing::Values(
        ParseCase{"disc", "BOOT2 = cdrom0:\\SLUS_123.45;1\r\nVER = 1.00\r\n", "SLUS_123.45"},
        ParseCase{"plain", "a = b:\\NAME;1", "NAME"},
        ParseCase{"noBackslash", "NAME;1\r\n", "NAME"},
        ParseCase{"neither", "NAME", "NAME"},
        ParseCase{"noSemicolon", "x:\\NAME\r\nVER = 1\r\n", "NAME\r\nVER = 1\r\n"},
        ParseCase{"severalBackslashes", "x:\\A\\B;1", "A\\B"},
        ParseCase{"semicolonBeforeBackslash", "x;y:\\NAME;1", "NAME"},
        ParseCase{"endsWithBackslash", "BOOT2 = cdrom0:\\", ""},
        ParseCase{"nulStops", std::string("x:\\NA\0ME;1", 10), "NA"},
        ParseCase{"latin1", "x:\\\xE9T\xC9;1", "\xC3\xA9T\xC3\x89"},
        ParseCase{"blanksKept", "x:\\ SLUS_1 ;1", " SLUS_1 "}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.Label; });

TEST(BootIdParser, BlockWithoutNulIsReadToItsEndAndNoFurther)
{
    // Exactly 2048 bytes in their own allocation: a read past the end shows under ASan.
    std::vector<unsigned char> block(SystemCnfBlockSize, 'A');
    // The backslash takes byte 0, so the id is the SystemCnfBlockSize - 1 letters after it.
    block[0] = '\\';
    const wxString bootId = ParseBootId(block.data(), block.size());
    EXPECT_EQ(bootId, wxString(SystemCnfBlockSize - 1, 'A'));
}

} // namespace
