// SPDX-License-Identifier: GPL-3.0-or-later
// The rename of a game kept as an image file in one of the drive's image folders: the file
// gets the new title and keeps its naming style, its boot id prefix and its extension as
// spelled ("SLUS_209.46.Old.ISO" -> "SLUS_209.46.New.ISO", "Old.zso" -> "New.zso").
#pragma once

#include <string>

#include <wx/string.h>

#include "FolderLock.h"
#include "Outcome.h"

// The title a renamed file gets: the name's bytes as a renamed record stores them, cut to
// the record's name field at a character boundary, so the game can move to the list as it is.
std::string RenamedTitleBytes(const wxString& newTitle);

// Under the drive's lock (waited for as `wait` says): the file `file` of the image folder
// `imageFolder` of the drive folder `folder` (file-name bytes, as the drive spells them) gets
// the title `newTitle`, then the loader's list cache of that folder goes. The intent file
// covers the rename, so a kill leaves the game under one of its names. Refused for an empty
// title, a new name a FAT drive or the loader cannot take (IsoFileNameProblem), a new name
// another file of the folder has (without regard to case on a FAT or exFAT drive) and a file
// that is no regular file; NotFound when the file is gone. `renamedTo`, when given, receives
// the file's name afterwards (its old name when nothing changed).
Outcome RenameImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const wxString& newTitle,
                        const FolderLockWait& wait, std::string* renamedTo = nullptr);
