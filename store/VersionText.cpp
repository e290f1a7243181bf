// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionText.h"

#include "Version.h"

wxString VersionText(const wxString& program)
{
    // The literals join into one at compile time, and none of them goes through _(), so a loaded
    // catalog cannot change the notice.
    return program + wxT(" ") + wxString::FromAscii(ZandrelVersion) + wxT("\n") +
           wxT("Copyright (C) 2026 The zandrel developers\n"
               "License GPL-3.0-or-later: GNU GPL version 3 or later "
               "<https://gnu.org/licenses/gpl.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}
