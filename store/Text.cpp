#include "Text.h"

#include <wx/strconv.h>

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

wxString VisibleText(const wxString& text)
{
    wxString shown;
    for (wxUniChar ch : text) {
        const auto code = ch.GetValue();
        if (code < 0x20 || code == 0x7F)
            shown += wxString::Format(wxT("\\x%02X"), static_cast<unsigned>(code));
        else
            shown += ch;
    }
    return shown;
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
    return wxString(bytes.c_str(), *wxConvFileName);
}
