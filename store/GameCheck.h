// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a game on the drive is sound: what the loader needs to find and read it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <wx/string.h>

#include "DriveKind.h"
#include "GameEntry.h"
#include "GameLayout.h"
#include "PartFiles.h"
#include "PartLayout.h"

class DriveFolder;
class DriveReader;

struct PartCheck {
    wxString Name;                  // file name in the folder
    bool Present = false;           // a regular file of that name exists
    std::uint64_t Size = 0;
    std::optional<DiskLayout> Layout;  // nothing when the file system cannot tell
    wxString Damage;                   // why the drive's tables give no runs for it, or ""
};

// Whether the parts' runs count: the loader reads a FAT32 or exFAT drive by its clusters, and
// only the file system's own tables on the device say where they lie (kernel vfat and exfat
// report no extents, FUSE programs neither). Judged when the device was read; NotReported on a
// FAT or exFAT drive whose device was not; on any other file system the runs mean nothing to
// the loader (ext4 keeps metadata inside every 128 MiB of a long file).
enum class LayoutJudgement { Judged, NotReported, NotJudged };

// What the loader makes of a game's pieces: one per part plays on every version; up to
// MaxPartPieces per part and MaxGamePieces in all only on the 1.2.0 betas; more, on none.
enum class FragmentFit { Whole, BetasOnly, Refused };
FragmentFit FitOfPieces(unsigned pieces, unsigned worstPart);
// The sentence for a game in `pieces` pieces, `worstPart` in its most fragmented part; "" when
// it is Whole.
wxString FragmentText(unsigned pieces, unsigned worstPart);

struct GameCheck {
    GameLayout Storage = GameLayout::Split;
    wxString File;                  // an image file's, as "DVD/Title.iso"; "" for a split game
    wxString Name;                  // as the games list shows it
    wxString BootId;
    unsigned Parts = 0;             // 0 for an image file
    std::vector<PartCheck> Files;   // parts 00 .. Parts-1, as the conversion names them; or
                                    // the one image file
    std::vector<wxString> Problems; // one sentence each; empty when the game is sound
    std::vector<wxString> Notes;    // worth knowing, but the game is sound all the same
    bool LayoutKnown = true;        // every present part's layout could be read
    LayoutJudgement Layout = LayoutJudgement::NotJudged;
    std::optional<unsigned> Pieces; // runs of all parts together, where judged
    unsigned WorstPart = 0;         // runs of its most fragmented part, where judged

    bool Sound() const { return Problems.empty(); }
};

// The runs of the file `name` (relative to the checked folder) from the drive's tables into
// `file`'s Layout, or why they are damaged into its Damage.
void ReadRuns(PartCheck& file, DriveReader& reader, const wxString& name);

// How the runs of a drive of `kind` are judged, `reader` its file system read from its device.
LayoutJudgement JudgementOn(const DriveKind& kind, const DriveReader* reader);
// On a drive whose runs are judged: the game's files' runs in all, against what the loader
// accepts (Pieces, WorstPart, and a problem or a note when fragmented).
void JudgePieces(GameCheck& game);

// Whether a part of `size` bytes may stand at its place: every part but the last holds exactly
// PartSize bytes, the last 1 to PartSize.
bool PartSizeFits(std::uint64_t size, bool last);

// The part file names every record of the list expects, so that a file one record owns is not
// called a stray of another whose prefix it shares.
std::set<wxString> ExpectedPartNames(const std::vector<GameEntry>& entries);

// `drive` and `parts` are the same folder, shared by every game of the check so that it is
// opened and read once; `kind` is its file system; `reader` its file system read from the
// device, when it could be, which gives each part's runs.
GameCheck CheckGame(const DriveFolder& drive, PartFolder& parts, const GameEntry& entry,
                    const std::set<wxString>& expectedNames, const DriveKind& kind,
                    DriveReader* reader = nullptr);

// The fragmented games among `games`, worst first, one line each under a heading that says what
// the counts mean, each line ended; "" when none is.
wxString FragmentedGamesText(std::vector<const GameCheck*> games);

// Files of the folder named like a part file ("ul.<checksum>.<boot id>.<index>") whose prefix
// is no record's: what an interrupted conversion, or a record removed by hand, leaves behind.
// (A file with a record's prefix beyond its parts is that game's stray.) Sorted.
std::vector<wxString> UnownedPartFiles(PartFolder& parts, const std::vector<GameEntry>& entries);

// New parts an interrupted add wrote beside old ones ("<part name>.new") and never put in
// place: no game's parts, of a listed game or of none. Sorted.
std::vector<wxString> LeftoverPartFiles(PartFolder& parts);

// Whether a file name is such a leftover's: a part file name with ".new" after it.
bool IsLeftoverPartName(const wxString& name);

// The temporary files a rewrite of the list cut short (a crash, SIGKILL) left in the folder:
// partial lists, of use to nobody. Every rewrite holds the drive's lock, so the caller holds it
// too, and the folder is read afresh: a change under way is not taken for a leftover. Sorted.
std::vector<wxString> LeftoverTemporaryFiles(const DriveFolder& folder);

// The files of a check that belong to no game, by kind.
struct StrayFiles {
    std::vector<wxString> Unowned;    // UnownedPartFiles
    std::vector<wxString> Leftovers;  // LeftoverPartFiles
    std::vector<wxString> Temporary;  // LeftoverTemporaryFiles
    std::uint64_t LeftoverBytes = 0;  // what the Leftovers hold, all together
    std::vector<wxString> Unfinished; // UnfinishedChanges (IntentRecovery.h)

    bool Empty() const
    {
        return Unowned.empty() && Leftovers.empty() && Temporary.empty() && Unfinished.empty();
    }
};

// Every stray file of `entries`' folder: `drive` and `parts` are that folder. The image
// folders' "*.new" files are Leftovers too. `temporary` is the caller's LeftoverTemporaryFiles,
// looked for under the drive's lock.
StrayFiles FindStrayFiles(const DriveFolder& drive, PartFolder& parts,
                          const std::vector<GameEntry>& entries, std::vector<wxString> temporary);

// The check's report of them, as the terminal and the dialog show it: for each kind that has
// files, a heading line and one indented line per file, each line ended. "" when there are none.
wxString StrayFilesText(const StrayFiles& files);
