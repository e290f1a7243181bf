// SPDX-License-Identifier: GPL-3.0-or-later
#include "IsoFileName.h"

#include <cctype>
#include <cstring>

#include <wx/intl.h>

#include "Quoted.h"
#include "Text.h"

namespace {

// Four letters, "_", three digits, "." and two digits: 4 + 1 + 3 + 1 + 2 = 11.
constexpr std::size_t BootIdLength = 11;  // "SLUS_209.46"

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `end` must be given in lower case, since only the characters of `text` are lowered before the
// comparison.
bool EndsWithNoCase(const std::string& text, const char* end)
{
    const std::size_t length = std::strlen(end);
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[text.size() - length + i];
        // The cast comes first because tolower is undefined for a negative char, which a byte
        // above 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(c)) != end[i])
            return false;
    }
    return true;
}

// The first character FAT forbids in `name`, or 0 when there is none (a zero byte cannot be
// in a name, so it never stands for a found one).
char ForbiddenCharacter(const std::string& name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr)
            return c;
    }
    return 0;
}

} // namespace

bool StartsWithBootId(const std::string& bytes)
{
    // The length test must come first: the pattern below reads indexes 0 to 10 without further
    // checks.
    if (bytes.size() < BootIdLength)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!IsLetter(bytes[i]))
            return false;
    return bytes[4] == '_' && IsDigit(bytes[5]) && IsDigit(bytes[6]) && IsDigit(bytes[7]) &&
           bytes[8] == '.' && IsDigit(bytes[9]) && IsDigit(bytes[10]);
}

std::optional<IsoFileName> ParseIsoFileName(const std::string& fileName)
{
    if (!EndsWithNoCase(fileName, ".iso") && !EndsWithNoCase(fileName, ".zso"))
        return std::nullopt;
    // Both accepted extensions are four bytes long and one has just matched, so the subtraction
    // cannot wrap.
    const std::size_t stemLength = fileName.size() - 4;
    if (stemLength == 0)
        return std::nullopt;
    IsoFileName name;
    // The spelling is kept as found, so that ComposeIsoFileName can rebuild the same name from the
    // parts.
    name.Extension = fileName.substr(stemLength);
    const std::string stem = fileName.substr(0, stemLength);
    // "SLUS_209.46.Title.iso" has a dot at index 11 of its stem, so the title starts at index 12.
    // "SLUS_209.46.iso" has a stem of just 11 bytes: it falls to the title style, with
    // "SLUS_209.46" as its title and an empty BootId. The size test also keeps the index within
    // the stem.
    if (StartsWithBootId(stem) && stem.size() > BootIdLength && stem[BootIdLength] == '.') {
        name.Naming = IsoNaming::Id;
        name.BootId = stem.substr(0, BootIdLength);
        name.Title = stem.substr(BootIdLength + 1);
    } else {
        name.Title = stem;
    }
    return name;
}

std::string ComposeIsoFileName(const std::string& bootId, const std::string& title,
                               IsoNaming naming, const std::string& extension)
{
    // Only the id style uses `bootId`; the title style ignores it. Neither checks the result,
    // which is the work of IsoFileNameProblem.
    if (naming == IsoNaming::Id)
        return bootId + "." + title + extension;
    return title + extension;
}

wxString IsoFileNameProblem(const std::string& fileName)
{
    const wxString shown = Quoted(Utf8OrLatin1ToText(fileName));
    // The checks run in order and the first problem found is the one reported.
    if (const char c = ForbiddenCharacter(fileName)) {
        const auto byte = static_cast<unsigned char>(c);
        // A control byte would be invisible in the message, so a line feed is shown as \x0A. The
        // other forbidden characters are ASCII and widen to the same character.
        const wxString character = byte < 0x20 || byte == 0x7F
                                       ? wxString::Format("\\x%02X", byte)
                                       : wxString(static_cast<wxChar>(byte));
        return wxString::Format(_("The file name %s holds the character \"%s\", which a FAT drive "
                                  "does not allow in a name."),
                                shown, character);
    }
    // The last dot ends the stem, so "Game..iso" gives "Game." and is refused. A name without a
    // dot is tested whole.
    const std::size_t dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (!stem.empty() && (stem.back() == '.' || stem.back() == ' '))
        return wxString::Format(_("The file name %s has a dot or a space before its extension, "
                                  "which a FAT drive drops."),
                                shown);
    // The limit counts bytes, not characters: 64 pass and 65 do not, and an accented letter in
    // UTF-8 takes two.
    if (fileName.size() > IsoFileNameLimit)
        return wxString::Format(_("The file name %s is %zu bytes long; the loader lists image "
                                  "files of at most %zu bytes."),
                                shown, fileName.size(), IsoFileNameLimit);
    return wxString();
}

std::optional<IsoNaming> IsoNamingNamed(const wxString& word)
{
    if (word == "id")
        return IsoNaming::Id;
    if (word == "title")
        return IsoNaming::Title;
    return std::nullopt;
}
