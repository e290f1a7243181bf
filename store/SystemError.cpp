// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemError.h"

#include <cstring>

#include <wx/translation.h>

#include "Text.h"

wxString SystemReason(int error)
{
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return wxString::FromUTF8(text);
}

wxString FileFailure(const wxString& what, const wxString& path, int error)
{
    // Never translated: a format of the three parts alone.
    return wxString::Format(_("%s \"%s\": %s"), what, VisibleText(path), SystemReason(error));
}
