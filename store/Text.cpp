// SPDX-License-Identifier: GPL-3.0-or-later
#include "Text.h"

#include <algorithm>

#include <wx/strconv.h>

namespace {

// Where wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA puts a byte that is not UTF-8: U+100000 + byte.
constexpr wxUniChar::value_type RawByteFirst = 0x100000;
constexpr wxUniChar::value_type RawByteLast = RawByteFirst + 0xFF;

// The low eight bits of such a code are the byte it stands for: 0x1000E9 is the byte 0xE9.
bool IsRawByte(wxUniChar::value_type code)
{
    return code >= RawByteFirst && code <= RawByteLast;
}

bool IsControl(wxUniChar::value_type code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

wxMBConv& ByteKeepingUtf8()
{
    // Static because KeepFileNameBytes leaves its address in wxConvFileName, which is used long
    // after that call returns.
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

wxString Escaped(wxUniChar::value_type code)
{
    // The mask drops the 0x100000 offset of a kept byte, so 0x1000FF prints as \xFF; a control
    // character is below 0x100 and keeps its value.
    return wxString::Format(wxT("\\x%02X"), static_cast<unsigned>(code & 0xFF));
}

} // namespace

wxString Latin1ToText(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    // Read as unsigned char: where char is signed, 0xE9 would become a negative number and so a
    // wrong code point.
    for (unsigned char byte : bytes)
        text += wxUniChar(static_cast<unsigned>(byte));  // the code point, not a locale byte
    return text;
}

std::optional<std::string> TextToLatin1(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar ch : text) {
        if (ch.GetValue() > 0xFF)
            return std::nullopt;
        bytes += static_cast<char>(ch.GetValue());
    }
    return bytes;
}

std::string TextToAscii(const wxString& text)
{
    return std::string(text.ToAscii().data());
}

wxString Utf8OrLatin1ToText(const std::string& bytes)
{
    // Strict: the decoder that keeps stray bytes would take any bytes as "valid". A character
    // of the range that stands for stray bytes is no name's own: it would name other bytes.
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // The bytes F4 80 83 A9 are valid UTF-8 for U+1000E9, which TextToUtf8 would write back as the
    // single byte E9.
    const bool strayByte = std::any_of(text.begin(), text.end(),
                                       [](wxUniChar ch) { return IsRawByte(ch.GetValue()); });
    // FromUTF8 answers invalid bytes with an empty text, so an empty text counts as decoded only
    // when there were no bytes. The lone byte E9 therefore goes on to Latin-1.
    if ((!text.empty() || bytes.empty()) && !strayByte)
        return text;
    return Latin1ToText(bytes);
}

std::string TextToUtf8(const wxString& text)
{
    const wxCharBuffer bytes = text.mb_str(ByteKeepingUtf8());
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString Utf8ToTextKeepingBytes(const std::string& bytes)
{
    // The length is passed along, so a zero byte inside the text does not end it.
    return wxString(bytes.data(), ByteKeepingUtf8(), bytes.size());
}

std::string TextToUtf8Within(const wxString& text, std::size_t limit)
{
    std::string bytes;
    for (wxUniChar ch : text) {
        const std::string one = TextToUtf8(wxString(ch));
        // Whole characters are measured before they are added: with a limit of 4, "aé€" (1 + 2 + 3
        // bytes) stops after "é" at 3 bytes. The first one that does not fit ends the loop, even
        // if a shorter one follows.
        if (bytes.size() + one.size() > limit)
            break;
        bytes += one;
    }
    return bytes;
}

wxString VisibleText(const wxString& text)
{
    wxString shown;
    for (wxUniChar ch : text) {
        const auto code = ch.GetValue();
        if (IsControl(code) || IsRawByte(code))
            shown += Escaped(code);
        else
            shown += ch;
    }
    return shown;
}

wxString RawBytesVisible(const wxString& text)
{
    wxString shown;
    for (wxUniChar ch : text)
        if (IsRawByte(ch.GetValue()))
            shown += Escaped(ch.GetValue());
        else
            shown += ch;
    return shown;
}

wxString ShortenedText(const wxString& text, std::size_t limit)
{
    if (text.length() <= limit)
        return text;
    // The dots come on top of the limit: with 64, a cut text is 67 characters long.
    return text.Left(limit) + wxT("...");
}

void KeepFileNameBytes()
{
    wxConvFileName = &ByteKeepingUtf8();
}

std::optional<std::string> NativePath(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data() || (bytes.length() == 0 && !path.empty()))
        return std::nullopt;
    return std::string(bytes.data(), bytes.length());
}

wxString TextFromNative(const std::string& bytes)
{
    return wxString(bytes.data(), *wxConvFileName, bytes.size());
}
