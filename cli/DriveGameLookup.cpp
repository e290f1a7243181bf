// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveGameLookup.h"

#include <vector>

#include <wx/translation.h>

#include "AddLayoutOptions.h"
#include "DriveAccess.h"
#include "DriveGames.h"
#include "GameLookup.h"
#include "ImageDiscFacts.h"
#include "Quoted.h"
#include "RecordPick.h"
#include "Terminal.h"
#include "Text.h"

namespace {

// The image files a name means: those whose title has its very bytes, or, when none has
// them, those whose title shows as it; as a record's name is matched.
std::vector<std::size_t> NamedImageFiles(const DriveGames& games, const wxString& name,
                                         const wxString& bootId)
{
    // Titles are compared as raw bytes first, because two different byte sequences can show as the
    // same text.
    const std::string bytes = TextToUtf8(name);
    std::vector<std::size_t> exact, shown;
    for (std::size_t i = 0; i < games.Games().size(); ++i) {
        const DriveGame& game = games.Games()[i];
        if (!game.Image)
            continue;
        // The disc is read only when the name alone cannot tell.
        const bool sameTitle = game.Image->Parsed.Title == bytes;
        // The cheap name test comes before the boot id test, which may have to open the image.
        if (!sameTitle && GameName(game) != name)
            continue;
        if (!bootId.empty() && games.BootId(i) != bootId)
            continue;
        (sameTitle ? exact : shown).push_back(i);
    }
    // One exact match hides every file that merely shows the same. With one title of the very
    // bytes and two that look alike, the result holds one index, not three.
    return exact.empty() ? shown : exact;
}

// Lists the files behind the given indexes, separated by commas and made visible for the terminal.
wxString FilesOf(const DriveGames& games, const std::vector<std::size_t>& found)
{
    wxString files;
    for (const std::size_t i : found)
        files += (files.empty() ? wxT("") : wxT(", ")) + VisibleText(GameFileText(games.Games()[i]));
    return files;
}

} // namespace

// An absent option leaves `layout` empty and is no error; an unknown word also leaves it empty but
// returns the problem's text, so callers must test the text and not the layout.
wxString ReadPickLayout(const wxCmdLineParser& arguments, std::optional<GameLayout>& layout)
{
    wxString word;
    if (!arguments.Found(wxT("layout"), &word))
        return wxString();
    layout = LayoutNamed(word);
    return layout ? wxString() : LayoutWordProblem(word);
}

std::optional<NamedGame> FindNamedGame(zandrelProcess& process, const wxString& folder,
                                       const wxString& name, const wxString& bootId,
                                       std::optional<GameLayout> layout)
{
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return std::nullopt;
    // The default NamedGame means Split with no image. The name has not been looked up here; the
    // caller's record lookup still has to do that.
    if (layout == GameLayout::Split)
        return NamedGame{};
    const DriveGames games(folder, *list, ReadImageDiscFacts);
    const std::vector<std::size_t> found = NamedImageFiles(games, name, bootId);
    if (!layout) {
        // Without an image file of the name, the answer is Split even when no record has it
        // either, so the record lookup words the failure.
        if (found.empty())
            return NamedGame{};
        std::size_t index = 0;
        const Outcome split = RecordPick::Named(name, bootId).Find(list->Entries, index);
        // Anything but NotFound means the split layout holds the name too, including a refusal
        // because several records share it. The index itself is not used.
        if (split.Result != Outcome::Kind::NotFound) {
            ReportError(wxString::Format(
                            _("Games in both layouts are named %s."), Quoted(name)) +
                        wxT(" ") + _("give --layout split or --layout iso to name one"));
            return std::nullopt;
        }
    }
    // Reached with nothing found only when --layout asked for image files, since the search of
    // both layouts has already returned above.
    if (found.empty()) {
        ReportError(NoGameText(name, folder));
        return std::nullopt;
    }
    if (found.size() > 1) {
        ReportError(wxString::Format(_("Several image files are named %s: %s."), Quoted(name),
                                     FilesOf(games, found)) +
                    wxT(" ") + BootIdHint());
        return std::nullopt;
    }
    // Sharing the pointer keeps the image entry alive after the local `games` is destroyed.
    return NamedGame{GameLayout::IsoFile, games.Games()[found.front()].Image};
}
