// SPDX-License-Identifier: GPL-3.0-or-later
// What the disc of an image file in the loader's DVD or CD folder says of itself: whether it is
// a PS2 disc the loader plays there (a plain ISO or a ZSO whose system.cnf names a BOOT2
// executable), and its boot id. The listing of the drive's games is handed this reader.
#pragma once

#include <sys/stat.h>

#include <wx/string.h>

#include "DriveGames.h"

// Reads the open file through its own descriptor; `fd` stays the caller's.
DiscFacts ReadImageDiscFacts(int fd, const struct stat& status, const wxString& path);
