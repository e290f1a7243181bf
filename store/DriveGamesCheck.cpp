// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveGamesCheck.h"

#include <map>

#include <wx/translation.h>

#include "DriveKind.h"
#include "Quoted.h"

namespace {

// Where a game lies, for the one it duplicates: the image file, or the split game's name.
wxString PlaceOf(const GameCheck& game)
{
    return game.Storage == GameLayout::IsoFile ? game.File : game.Name;
}

// The folder an image file lies in, "DVD"; "" for a split game (the list is one place).
wxString FolderOf(const GameCheck& game)
{
    return game.Storage == GameLayout::IsoFile ? game.File.BeforeFirst('/') : wxString();
}

// Whether the two are the same disc kept twice the way the loader shows both.
bool KeptTwice(const GameCheck& a, const GameCheck& b)
{
    if (a.Storage != b.Storage)
        return true;
    return a.Storage == GameLayout::IsoFile && FolderOf(a) == FolderOf(b);
}

} // namespace

std::vector<GameCheck> CheckDriveGames(const DriveFolder& drive, PartFolder& parts,
                                       const DriveGames& games, const ImageFileReader& read,
                                       const DriveKind& kind, DriveReader* reader)
{
    std::vector<GameEntry> entries;
    for (const DriveGame& game : games.Games())
        if (game.Layout == GameLayout::Split)
            entries.push_back(game.Record);
    const std::set<wxString> expected = ExpectedPartNames(entries);
    std::vector<GameCheck> checks;
    checks.reserve(games.Games().size());
    for (std::size_t index = 0; index < games.Games().size(); ++index) {
        const DriveGame& game = games.Games()[index];
        checks.push_back(game.Layout == GameLayout::Split
                             ? CheckGame(drive, parts, game.Record, expected, kind, reader)
                             : CheckImageFile(drive, games, index, read, kind, reader));
    }
    NameDuplicates(checks);
    return checks;
}

void NameDuplicates(std::vector<GameCheck>& checks)
{
    std::map<wxString, std::vector<std::size_t>> byBootId;
    for (std::size_t index = 0; index < checks.size(); ++index)
        if (!checks[index].BootId.empty())
            byBootId[checks[index].BootId].push_back(index);
    for (const auto& [bootId, indices] : byBootId)
        for (std::size_t one : indices)
            for (std::size_t other : indices)
                if (one != other && KeptTwice(checks[one], checks[other]))
                    checks[one].Problems.push_back(wxString::Format(
                        _("the same disc (boot id %s) as %s: the loader lists it twice"),
                        Quoted(bootId), Quoted(PlaceOf(checks[other]))));
}
