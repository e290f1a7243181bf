// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Text.h"

namespace {

// Converts between Latin-1 bytes and text, where byte 0xE9 is character 233, and checks what
// becomes of characters that do not fit.
TEST(Latin1, EveryByteIsTheCharacterOfTheSameCodeAndBack)
{
    std::string bytes;
    // Zero is left out, so code b sits at index b - 1.
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    const wxString text = Latin1ToText(bytes);
    ASSERT_EQ(text.length(), 255u);
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(text[b - 1].GetValue(), static_cast<wxUniChar::value_type>(b));
    EXPECT_EQ(TextToLatin1(text), bytes);
}

TEST(Latin1, TextBeyondOneByteHasNoLatin1Form)
{
    EXPECT_FALSE(TextToLatin1(wxString::FromUTF8("\xE2\x82\xAC")).has_value());  // euro sign
}

TEST(Latin1, AsciiFormReplacesEachCharacterAbove127)
{
    // One underscore per character, not per UTF-8 byte.
    EXPECT_EQ(TextToAscii(wxString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC!")), "Caf_ _!");
}

} // namespace
