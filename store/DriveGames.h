// SPDX-License-Identifier: GPL-3.0-or-later
// Every game of a drive folder: the split games of its ul.cfg, in list order, then the image
// files directly in its CD folder, then in its DVD folder, each in byte order of the file names.
// An image file's disc is read only when its boot id or status is asked for, once.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/string.h>

#include "DriveFolder.h"
#include "DriveGame.h"
#include "GameList.h"

// What an image file's disc says of itself.
struct DiscFacts {
    bool Ps2 = false;    // a PS2 disc image the loader plays
    wxString BootId;     // its system.cnf's boot id; empty when not Ps2
};

// Reads the disc of the image file open at `fd` (regular, read only; `status` is the open
// file's, `path` names it for the user). The caller hands it in: the image formats are not the
// store's to read.
using DiscReader =
    std::function<DiscFacts(int fd, const struct stat& status, const wxString& path)>;

class DriveGames {
public:
    DriveGames() = default;
    // The games of `folder` with `list` as its ul.cfg. A drive without image folders has its
    // split games only; a FAT or exFAT drive's folders are found in any case.
    DriveGames(const wxString& folder, const GameList& list, DiscReader reader);

    DriveGames(DriveGames&&) = default;
    DriveGames& operator=(DriveGames&&) = default;

    const std::vector<DriveGame>& Games() const { return Games_; }

    // The record's boot id, the file name's, else the disc's.
    wxString BootId(std::size_t index) const;
    GameStatus Status(std::size_t index) const;
    // The grid's Size text: the human-readable size, "Corrupted" or "not a PS2 disc".
    wxString SizeText(std::size_t index) const;

private:
    void AddImageFiles(const DriveFolder& drive, const std::vector<std::string>* driveNames,
                       GameMedia media);
    const DiscFacts& Disc(std::size_t index) const;

    std::array<std::optional<DriveFolder>, 2> ImageFolders_;  // by GameMedia
    std::vector<DriveGame> Games_;
    DiscReader Reader_;
    mutable std::vector<std::optional<DiscFacts>> Discs_;  // by game, read at the first ask
};

// The status as scripts read it: "ok", "corrupted" or "not-ps2".
const char* GameStatusWord(GameStatus status);

// The game's files, relative to the drive folder: its parts (those its record names), or its
// image file, "DVD/SLUS_209.46.Title.iso".
std::vector<wxString> GameFiles(const DriveGame& game);

// An image file's relative name, "DVD/Title.iso", as text for the user; a split game's first
// part.
wxString GameFileText(const DriveGame& game);
