// SPDX-License-Identifier: GPL-3.0-or-later
// A name in a message: between double quotes, made visible, so that a crafted name can neither
// move the cursor nor break the line it stands in.
#pragma once

#include <wx/string.h>

// `text` between double quotes, made visible.
wxString Quoted(const wxString& text);
