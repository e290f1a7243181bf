// SPDX-License-Identifier: GPL-3.0-or-later
#include "Quoted.h"

#include "Text.h"

// The quotes go on after VisibleText, so it never sees them.
wxString Quoted(const wxString& text)
{
    return wxT("\"") + VisibleText(text) + wxT("\"");
}
