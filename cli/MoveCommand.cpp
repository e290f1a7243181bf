// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoveCommand.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <wx/translation.h>

#include "CommandLine.h"
#include "CopyExit.h"
#include "DriveAccess.h"
#include "DriveGames.h"
#include "GameLookup.h"
#include "GameMove.h"
#include "ImageDiscFacts.h"
#include "ProgressBar.h"
#include "Quoted.h"
#include "Terminal.h"
#include "Text.h"
#include "zandrelProcess.h"

namespace {

// The move's options after checking. Naming has an effect only when To is IsoFile, and an empty
// BootId means the name alone decides.
struct MoveWords {
    GameLayout To = GameLayout::Split;
    IsoNaming Naming = IsoNaming::Id;
    wxString BootId;
};

// The options read; a usage problem otherwise.
wxString ReadMoveWords(const wxCmdLineParser& arguments, MoveWords& words)
{
    wxString to;
    if (!arguments.Found(wxT("to"), &to))
        return _("move needs --to iso or --to split");
    if (to != wxT("iso") && to != wxT("split"))
        return wxString::Format(_("--to is iso or split, not %s"), Quoted(to));
    // Only the two accepted words get this far, so whatever is not iso is split.
    words.To = to == wxT("iso") ? GameLayout::IsoFile : GameLayout::Split;
    wxString naming;
    if (arguments.Found(wxT("naming"), &naming)) {
        const std::optional<IsoNaming> style = IsoNamingNamed(naming);
        if (!style)
            return wxString::Format(_("--naming is id or title, not %s"), Quoted(naming));
        // The style's word is checked first, so a misspelt --naming is reported as such even with
        // --to split.
        if (words.To != GameLayout::IsoFile)
            return _("--naming goes with --to iso");
        words.Naming = *style;
    }
    wxString layout;
    // The source layout is the opposite of the target: --to iso takes a split game. --layout is
    // therefore redundant here, and is accepted only when it agrees, so --to iso --layout iso is a
    // usage error.
    const wxString from = words.To == GameLayout::IsoFile ? wxT("split") : wxT("iso");
    if (arguments.Found(wxT("layout"), &layout) && layout != from)
        return wxString::Format(_("--to %s moves a game of the layout %s"),
                                words.To == GameLayout::IsoFile ? wxT("iso") : wxT("split"), from);
    arguments.Found(wxT("boot-id"), &words.BootId);
    return wxString();
}

// The image file a typed name means: one title, made exact by the boot id when given.
const ImageFileEntry* NamedImageFile(const DriveGames& games, const wxString& name,
                                     const wxString& bootId, int& found)
{
    const ImageFileEntry* match = nullptr;
    found = 0;
    for (std::size_t i = 0; i < games.Games().size(); ++i) {
        const DriveGame& game = games.Games()[i];
        // The tests run from cheap to costly; the boot id is asked for only when one was typed and
        // the layout and name already match.
        if (game.Layout != GameLayout::IsoFile || GameName(game) != name ||
            (!bootId.empty() && games.BootId(i) != bootId))
            continue;
        // Later matches replace earlier ones, so the pointer names the game only when `found` ends
        // as 1; callers check the count first.
        match = game.Image.get();
        ++found;
    }
    return match;
}

// The move run beside the progress bar; Ctrl-C asks it to stop between blocks.
template <typename Move>
Outcome WithProgress(Move move)
{
    ByteCount count;
    Outcome result;
    std::atomic<bool> ended{false};
    // The worker writes `result` and then sets `ended`. This thread reads `result` only after the
    // join, so the plain variable needs no lock of its own.
    std::thread worker([&] {
        result = move(&count);
        ended = true;
    });
    ProgressBar bar = ProgressBar::ForStderr();
    while (!ended.load()) {
        // The total stays 0 until the move has set it, for example while it waits for the drive;
        // no bar is drawn until then, and none is finished if it never was.
        if (count.Total.load() > 0)
            bar.Update(count.Done.load(), count.Total.load());
        // The bar refreshes about five times a second, which also means a finished move may be
        // noticed up to 200 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The join has to come before returning, because the worker uses this function's locals and,
    // through `move`, those of the caller.
    worker.join();
    if (count.Total.load() > 0)
        bar.Finish();
    return result;
}

} // namespace

int RunMove(const wxCmdLineParser& arguments)
{
    MoveWords words;
    const wxString problem = ReadMoveWords(arguments, words);
    if (!problem.empty())
        return UsageError(problem);
    const wxString folder = arguments.GetParam(0);
    const wxString name = arguments.GetParam(1);
    zandrelProcess process;
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return ExitFailed;
    // The signals are caught from here on, so Ctrl-C while waiting for the drive's lock or during
    // the copy becomes a stop request that both of them are given.
    InstallStopSignals();
    FolderLockWait wait;
    wait.Stop = &StopRequest();
    wait.Waiting = [] { PrintErr(_("Waiting for another zandrel on this drive ...") + wxT("\n")); };

    Outcome result;
    if (words.To == GameLayout::IsoFile) {
        const RecordPick pick = RecordPick::Named(name, words.BootId);
        // This checks the name before a worker starts and reports its own error. The entry is not
        // kept; the move receives the pick and not a pointer into the list.
        if (!OpenNamedGame(process, folder, pick))
            return ExitFailed;
        result = WithProgress([&](ByteCount* count) {
            return MoveToImageFile(folder, pick, words.Naming, wait, StopRequest(), count);
        });
    } else {
        const DriveGames games(folder, *list, ReadImageDiscFacts);
        int found = 0;
        const ImageFileEntry* file = NamedImageFile(games, name, words.BootId, found);
        // The count is settled before `file` is dereferenced, since it is null when nothing
        // matched.
        if (found == 0) {
            ReportError(NoGameText(name, folder));
            return ExitFailed;
        }
        if (found > 1) {
            ReportError(wxString::Format(
                _("several image files are named %s; give --boot-id ID to pick one"),
                Quoted(name)));
            return ExitFailed;
        }
        // The entry is copied, so the worker's folder and file name do not hang on a pointer into
        // `games`.
        const ImageFileEntry picked = *file;
        result = WithProgress([&](ByteCount* count) {
            return MoveToParts(folder, picked.Folder, picked.FileName, wait, StopRequest(),
                               count);
        });
    }
    // A warning can accompany any outcome, so it is printed before the closing line and does not
    // change the exit status.
    if (!result.Warning.empty())
        ReportError(_("warning: ") + result.Warning);
    return CopyExit(result, wxString::Format(_("Moved %s."), Quoted(name)),
                    _("move cancelled; the game stays as it was"), name, folder);
}
