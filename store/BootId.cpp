#include "BootId.h"

#include <wx/translation.h>

#include "VisibleText.h"

namespace {

bool IsForbidden(wxUniChar ch)
{
    const auto code = ch.GetValue();
    return code < 0x20 || code == 0x7F || wxString(wxT("/\\\"*:<>?|")).Find(ch) != wxNOT_FOUND;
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
                                VisibleText(bootId), static_cast<int>(MaxBootIdLength));
    if (!BootIdCanNameFile(bootId))
        return wxString::Format(
            _("The boot id \"%s\" in system.cnf holds a character a file name cannot hold."),
            VisibleText(bootId));
    return wxString();
}
