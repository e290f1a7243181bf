// SPDX-License-Identifier: GPL-3.0-or-later
// What the check of an image file in the loader's DVD or CD folder reads of its data: whether
// it is a PS2 disc and its boot id, the size of its plain data and of its volume, and whether
// its last sector can be read. The drive's check is handed this reader.
#pragma once

#include <sys/stat.h>

#include <wx/string.h>

#include "ImageFileCheck.h"

// Reads the open file through its own descriptor; `fd` stays the caller's.
ImageFileData InspectImageFile(int fd, const struct stat& status, const wxString& path);

// The same; the last sector read only when `readEnd` is set (a listing need not).
ImageFileData ReadImageFileData(int fd, const struct stat& status, const wxString& path,
                                bool readEnd);
