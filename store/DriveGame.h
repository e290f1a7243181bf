// SPDX-License-Identifier: GPL-3.0-or-later
// One game of the drive, in either of the loader's layouts: part files listed in "ul.cfg", or
// one image file in the DVD or CD folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

#include "GameEntry.h"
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

    // Split: the record's place in ul.cfg, the record itself and its boot id. (Its files are
    // named when asked for, GameFiles: a list of thousands is shown without them.)
    std::size_t RecordIndex = 0;
    GameEntry Record{};
    wxString RecordBootId;

    // Image file: its folder as the drive spells it ("DVD", or "dvd" on a FAT drive), its file
    // name's bytes, and that name's parts.
    std::string ImageFolder;
    std::string FileName;
    IsoFileName Parsed;
};
