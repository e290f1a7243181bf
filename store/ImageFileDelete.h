// SPDX-License-Identifier: GPL-3.0-or-later
// The delete of a game kept as an image file in one of the drive's image folders.
#pragma once

#include <string>

#include <wx/string.h>

#include "FolderLock.h"
#include "Outcome.h"

// Under the drive's lock (waited for as `wait` says): removes the file `file` of the image
// folder `imageFolder` of the drive folder `folder` (file-name bytes, as the drive spells
// them), then the loader's list cache of that folder. A link or any other file that is not a
// regular file is refused, never followed. Done (a warning when the cache would not go),
// NotFound when the file is gone, Refused, Stopped or Failed; what a recovery of a change
// cut short did is said with it.
Outcome DeleteImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const FolderLockWait& wait);
