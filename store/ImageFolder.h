// SPDX-License-Identifier: GPL-3.0-or-later
// The loader's image folders in the drive folder: "DVD" for DVD games and "CD" for CD games,
// each holding one image file per game. The loader (and a FAT drive) matches their names
// without regard to case, so a FAT drive may hold "dvd"; elsewhere the name is exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "GameMedia.h"

// "DVD" or "CD": the name zandrel creates.
std::string ImageFolderName(GameMedia media);

// The name the drive spells the media's image folder with, among the folder's `names`: the
// exact one, or on a FAT drive (`anyCase`) one that differs only in case. None when there is
// no such entry (whether it is a folder is for the open to find).
std::optional<std::string> FindImageFolderName(const std::vector<std::string>& names,
                                               GameMedia media, bool anyCase);

// Whether two names are one on a FAT drive, which matches letters without regard to case.
bool SameNameAnyCase(const std::string& a, const std::string& b);

// The media's image folder of `drive`, opened relative to it (never through a link); not open
// (OpenError ENOENT) when the drive has none.
DriveFolder OpenImageFolder(const DriveFolder& drive, GameMedia media, bool anyCase);

// The image folder, created with its upper-case name when the drive has none. `error` is 0 or
// the errno of the failed look-up, creation or open.
DriveFolder MakeImageFolder(const DriveFolder& drive, GameMedia media, bool anyCase, int& error);

// The loader's cache of an image folder's games, which it rebuilds when it is missing: removed
// after every change zandrel makes in the folder, so that the loader lists what is there.
// 0 when it is gone (or was never there), else the errno of the removal.
int RemoveLoaderCache(const DriveFolder& imageFolder);

// A FAT32 file holds at most 4 GiB less one byte: a game whose plain data is larger can go to
// an image folder there only as split parts. What counts is the plain data, not the size of a
// compressed or raw image.
constexpr std::uint64_t Fat32FileLimit = 4294967295u;

// The refusal of an image file for `image` (shown quoted) on FAT32.
wxString TooLargeForFat32(const wxString& image);
