// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon, looked up where a start from a shell, a menu or an install would find it.
#pragma once

#include <wx/iconbndl.h>

// Every size of "zandrel.ico", from the working directory; when that fails, from the copy
// next to the executable, then the one in the install's share folder. Never logs: a missing
// icon is no reason to bother the user. Returns an empty bundle when none loads.
wxIconBundle LoadAppIcons();
