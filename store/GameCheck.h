// Whether a game on the drive is sound: what the loader needs to find and read it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"
#include "PartFiles.h"
#include "PartLayout.h"

class DriveFolder;

struct PartCheck {
    wxString Name;                  // file name in the folder
    bool Present = false;           // a regular file of that name exists
    std::uint64_t Size = 0;
    std::optional<DiskLayout> Layout;  // nothing when the file system cannot tell
};

struct GameCheck {
    wxString Name;                  // as the games list shows it
    wxString BootId;
    unsigned Parts = 0;
    std::vector<PartCheck> Files;   // parts 00 .. Parts-1, as the conversion names them
    std::vector<wxString> Problems; // one sentence each; empty when the game is sound
    bool LayoutKnown = true;        // every present part's layout could be read

    bool Sound() const { return Problems.empty(); }
};

// Whether a part of `size` bytes may stand at its place: every part but the last holds exactly
// PartSize bytes, the last 1 to PartSize.
bool PartSizeFits(std::uint64_t size, bool last);

// The part file names every record of the list expects, so that a file one record owns is not
// called a stray of another whose prefix it shares.
std::set<wxString> ExpectedPartNames(const std::vector<GameEntry>& entries);

// `drive` and `parts` are the same folder, shared by every game of the check so that it is
// opened and read once.
GameCheck CheckGame(const DriveFolder& drive, PartFolder& parts, const GameEntry& entry,
                    const std::set<wxString>& expectedNames);

// Files of the folder named like a part file ("ul.<checksum>.<boot id>.<index>") whose prefix
// is no record's: what an interrupted conversion, or a record removed by hand, leaves behind.
// (A file with a record's prefix beyond its parts is that game's stray.) Sorted.
std::vector<wxString> UnownedPartFiles(PartFolder& parts, const std::vector<GameEntry>& entries);
