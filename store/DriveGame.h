// SPDX-License-Identifier: GPL-3.0-or-later
// One game of the drive, in either of the loader's layouts: part files listed in "ul.cfg", or
// one image file in the DVD or CD folder. Small, and without texts of its own: a list of
// 100,000 records is held as games while it is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// An image file of the DVD or CD folder.
struct ImageFileEntry {
    std::string Folder;    // as the drive spells it: "DVD", or "dvd" on a FAT drive
    std::string FileName;  // the file name's bytes
    IsoFileName Parsed;    // its naming style, boot id and title
};

struct DriveGame {
    GameLayout Layout = GameLayout::Split;
    std::optional<GameMedia> Media;     // none for a record of a media code the loader lacks
    std::optional<std::uint64_t> Size;  // the parts' total (none when one is missing), the file's
    // Split: the record's place in ul.cfg and the record itself.
    std::size_t RecordIndex = 0;
    GameEntry Record{};
    // Image file: set for that layout only.
    std::shared_ptr<const ImageFileEntry> Image;
};

// The record's name, or the image file name's title.
wxString GameName(const DriveGame& game);
