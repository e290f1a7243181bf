// SPDX-License-Identifier: GPL-3.0-or-later
// One game of the drive, in either of the loader's layouts: part files listed in "ul.cfg", or
// one image file in the DVD or CD folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameLayout.h"
#include "GameMedia.h"
#include "IsoFileName.h"

// What the listing can tell of a game without a check of its data.
enum class GameStatus {
    Ok,
    Corrupted,  // a split game with a part missing or empty
    NotPs2      // an image file that is not a PS2 disc image
};

struct DriveGame {
    GameLayout Layout = GameLayout::Split;
    wxString Name;                    // the record's name, or the file name's title
    std::optional<GameMedia> Media;   // none for a record of a media code the loader lacks
    std::optional<std::uint64_t> Size;  // the parts' total (none when one is missing), the file's
    // The game's files, relative to the drive folder: its parts, or "DVD/SLUS_209.46.Title.iso".
    std::vector<wxString> Files;

    // Split: the record's place in ul.cfg, its boot id and part count.
    std::size_t RecordIndex = 0;
    wxString RecordBootId;
    unsigned RecordParts = 0;

    // Image file: its folder as the drive spells it ("DVD", or "dvd" on a FAT drive), its file
    // name's bytes, and that name's parts.
    std::string ImageFolder;
    std::string FileName;
    IsoFileName Parsed;
};
