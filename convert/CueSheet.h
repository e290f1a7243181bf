// SPDX-License-Identifier: GPL-3.0-or-later
// A CUE sheet, read by zandrel itself: the FILE, TRACK and INDEX lines that place the disc's
// first track, the game's data, in its BIN file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "RawTrackSource.h"

struct CueTrack {
    int Number = 0;
    std::string Mode;                  // as written: "MODE2/2352", "AUDIO", ...
    std::size_t File = 0;              // index into CueSheet::Files
    std::optional<std::int64_t> Index0;  // frames from the start of the file
    std::optional<std::int64_t> Index1;
};

struct CueFile {
    std::string Name;  // as written, relative to the sheet's folder
    std::string Type;  // "BINARY", "WAVE", ... in upper case
};

struct CueSheet {
    std::vector<CueFile> Files;
    std::vector<CueTrack> Tracks;  // in sheet order
};

// Where the game's data lies: the first track, from its INDEX 01 to the first index of the
// next track in the same file, or to the end of the file.
struct CueDataTrack {
    std::string FileName;
    TrackMode Mode = TrackMode::Mode2_2352;
    std::int64_t StartFrame = 0;
    std::optional<std::int64_t> EndFrame;  // nothing: the end of the file
    int LaterTracks = 0;                   // tracks after it, which are left out
};

struct CueParse {
    std::optional<CueSheet> Sheet;
    wxString Problem;  // why the text is no usable sheet
};

// Lines end in CRLF or LF; words in any case; a FILE name in double quotes may hold blanks.
// REM, CATALOG, FLAGS, PREGAP, POSTGAP, PERFORMER, TITLE, SONGWRITER, ISRC and CDTEXTFILE lines
// are ignored.
CueParse ParseCueSheet(const std::string& text);

struct CueDataTrackResult {
    std::optional<CueDataTrack> Track;
    wxString Problem;
};

// The first track, which must be data in a BINARY file, and where it ends.
CueDataTrackResult DataTrackOf(const CueSheet& sheet);
