// SPDX-License-Identifier: GPL-3.0-or-later
// A game moved between the drive's two layouts: a split game's parts joined into one image file
// in DVD/ or CD/, or an image file's plain data cut into parts listed in ul.cfg. The new copy is
// written whole and checked (its size, its boot id) before the old one goes, all under the
// drive's lock and covered by the intent file, so that a kill at any step leaves the game whole
// in one layout or the other.
#pragma once

#include <string>

#include <wx/string.h>

#include "ByteCount.h"
#include "FolderLock.h"
#include "IsoFileName.h"
#include "Outcome.h"
#include "RecordPick.h"
#include "StopToken.h"

// The split game `pick` means in `folder` becomes the image file of its media's folder, named
// in the style `naming`. Refused before anything is written when the name cannot be a file
// name (the character named), the game is 4 GiB or more on FAT32, a file of that name is there
// or the drive has no room for both copies. `movedTo`, when given, receives the file's path
// relative to the folder.
Outcome MoveToImageFile(const wxString& folder, const RecordPick& pick, IsoNaming naming,
                        const FolderLockWait& wait, const StopToken& stop, ByteCount* count,
                        std::string* movedTo = nullptr);

// The image file `file` of the image folder `imageFolder` (file-name bytes, as the drive spells
// them) becomes a split game of its title and its folder's media. A title longer than the
// record's name is cut at a character, and the result's Warning says so.
Outcome MoveToParts(const wxString& folder, const std::string& imageFolder,
                    const std::string& file, const FolderLockWait& wait, const StopToken& stop,
                    ByteCount* count);
