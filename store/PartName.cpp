#include "PartName.h"

#include <wx/filename.h>

namespace {

const wxChar ReplacementSuffix[] = wxT(".new");

// Upper-case hexadecimal, at least `width` digits. By hand: a listing names every part of every
// game, and going through printf for it was a sixth of the listing's work.
std::string HexDigits(std::uint32_t value, std::size_t width)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), Hex[value % 16]);
        value /= 16;
    } while (value != 0);
    if (digits.size() < width)
        digits.insert(digits.begin(), width - digits.size(), '0');
    return digits;
}

} // namespace

wxString JoinPath(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparators()[0] + name;
}

wxString ListFilePath(const wxString& folder)
{
    return JoinPath(folder, wxT("ul.cfg"));
}

wxString BackupFilePath(const wxString& folder)
{
    return JoinPath(folder, wxT("org.ul.cfg"));
}

wxString PartStem(std::uint32_t nameCrc, const wxString& bootId)
{
    return wxT("ul.") + wxString::FromAscii(HexDigits(nameCrc, 8).c_str()) + wxT(".") + bootId +
           wxT(".");
}

wxString PartFileName(const wxString& stem, unsigned index)
{
    return stem + wxString::FromAscii(PartIndexDigits(index).c_str());
}

wxString ReplacementPartName(const wxString& partName)
{
    return partName + ReplacementSuffix;
}

wxString ReplacedPartName(const wxString& replacementName)
{
    wxString partName;
    return replacementName.EndsWith(ReplacementSuffix, &partName) ? partName : replacementName;
}

std::string PartIndexDigits(unsigned index)
{
    return HexDigits(index, 2);
}
