#include "BootId.h"

#include <wx/translation.h>

namespace {

bool IsForbidden(wxUniChar ch)
{
    const auto code = ch.GetValue();
    return code < 0x20 || code == 0x7F || wxString(wxT("/\\\"*:<>?|")).Find(ch) != wxNOT_FOUND;
}

// Shows control characters as \xNN so the user sees what the image holds.
wxString Visible(const wxString& text)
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

} // namespace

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
                                Visible(bootId), static_cast<int>(MaxBootIdLength));
    if (!BootIdCanNameFile(bootId))
        return wxString::Format(
            _("The boot id \"%s\" in system.cnf holds a character a file name cannot hold."),
            Visible(bootId));
    return wxString();
}
