// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileName.h"

#include <wx/filename.h>
#include <wx/regex.h>

#include "GameRecord.h"

namespace {

// The extensions of the formats the conversion reads.
const wxString ImageExtensions[] = {wxT("iso"), wxT("bin"), wxT("cue"), wxT("cso"), wxT("zso")};
const wxString CdExtensions[] = {wxT("bin"), wxT("cue")};

template <size_t N>
bool HasExtension(const wxString& path, const wxString (&extensions)[N])
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    for (const wxString& known : extensions)
        if (extension == known)
            return true;
    return false;
}

// The longest start of `text` whose UTF-8 form fits `bytes`.
wxString CutToUtf8Bytes(const wxString& text, size_t bytes)
{
    wxString cut;
    size_t used = 0;
    for (wxUniChar c : text) {
        const size_t length = wxString(c).utf8_str().length();
        if (used + length > bytes)
            break;
        cut += c;
        used += length;
    }
    return cut;
}

} // namespace

bool IsImageFileName(const wxString& path)
{
    return HasExtension(path, ImageExtensions);
}

bool IsCdImageFileName(const wxString& path)
{
    return HasExtension(path, CdExtensions);
}

wxString GameNameFromFileName(const wxString& path)
{
    wxString name = wxFileName(path).GetName();
    // Four letters, '_' or '-', three digits, '.', two digits: how discs name their boot file.
    static const wxRegEx BootIdPrefix(wxT("^[A-Za-z]{4}[_-][0-9]{3}\\.[0-9]{2}[-_. ]*"));
    wxString rest = name;
    if (BootIdPrefix.Replace(&rest, wxEmptyString, 1) > 0 && !rest.empty())
        name = rest;
    return CutToUtf8Bytes(name, MaxNameBytes);
}
