/*
 * Decides whether a boot id can be part of a file name and words the refusal. BootIdProblem tests
 * for an empty id, then for its length, then for forbidden characters, and returns the first
 * message that applies or an empty string.
 */
#include "BootId.h"

#include <string_view>

#include <wx/translation.h>

#include "Text.h"

namespace {

// Every record of a listing passes here, so the characters are looked up without building a
// string for each one.
bool IsForbidden(wxUniChar ch)
{
    static constexpr std::wstring_view Forbidden = L"/\\\"*:<>?|";
    const auto code = ch.GetValue();
    return code < 0x20 || code == 0x7F ||
           Forbidden.find(static_cast<wchar_t>(code)) != std::wstring_view::npos;
}

} // namespace

// An empty id passes here, as the loop finds nothing to refuse; BootIdProblem is what rejects it.
bool BootIdCanNameFile(const wxString& bootId)
{
    for (wxUniChar ch : bootId)
        if (IsForbidden(ch))
            return false;
    return true;
}

wxString BootIdProblem(const wxString& bootId)
{
    if (bootId.empty())
        return _("The boot id in system.cnf is empty.");
    if (bootId.length() > MaxBootIdLength)
        return wxString::Format(_("The boot id \"%s\" in system.cnf is longer than %d characters."),
                                VisibleText(bootId), static_cast<int>(MaxBootIdLength));
    if (!BootIdCanNameFile(bootId))
        return wxString::Format(
            _("The boot id \"%s\" in system.cnf holds a character a file name cannot hold."),
            VisibleText(bootId));
    return wxString();
}
