// SPDX-License-Identifier: GPL-3.0-or-later
// What an image's file name tells before the image is read: whether zandrel reads it, whether
// it is a CD image, and the game name it suggests.
#pragma once

#include <wx/string.h>

// A file whose extension names an image format zandrel reads (case ignored).
bool IsImageFileName(const wxString& path);

// A raw CD image (BIN/CUE), whose media is CD whatever the choice says.
bool IsCdImageFileName(const wxString& path);

// The file name without its folder and extension and without a leading boot id such as
// "SLUS_209.46." (dots, blanks, '-' and '_' after it go too), cut to the 32 bytes of UTF-8 an
// added name may hold, at a character boundary.
wxString GameNameFromFileName(const wxString& path);
