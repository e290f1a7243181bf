// SPDX-License-Identifier: GPL-3.0-or-later
// The check of every game of the drive, in the order the games are listed: the split games of
// the list, then the image files of CD/ and DVD/, with the same disc kept twice named on each.
#pragma once

#include <vector>

#include "DriveGames.h"
#include "GameCheck.h"
#include "ImageFileCheck.h"

// `drive` and `parts` are the games' folder, `kind` its file system, `reader` that file
// system read from its device, when it could be.
std::vector<GameCheck> CheckDriveGames(const DriveFolder& drive, PartFolder& parts,
                                       const DriveGames& games, const ImageFileReader& read,
                                       const DriveKind& kind, DriveReader* reader = nullptr);

// Names, on each game concerned, a disc kept twice: an image file whose boot id another image
// file of its folder or a split game has too. One boot id is one disc; an empty one is none.
void NameDuplicates(std::vector<GameCheck>& checks);
