/*
 * Rewrites a text character by character, with each control character replaced by its code: a tab
 * becomes \x09.
 */
#include "VisibleText.h"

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
