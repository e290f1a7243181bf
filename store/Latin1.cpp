/*
 * Turns record bytes into text and back, one character per byte, so what Latin1ToText makes
 * TextToLatin1 restores exactly; TextToAscii is the lossy form.
 */
#include "Latin1.h"

wxString Latin1ToText(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes)
        text += wxUniChar(static_cast<unsigned>(byte));  // the code point, not a locale byte
    return text;
}

std::optional<std::string> TextToLatin1(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar ch : text) {
        // One character that does not fit rejects the whole text.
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
