// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveCheckReport.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "DriveGamesCheck.h"
#include "ImageDiscFacts.h"
#include "ImageFileReading.h"
#include "Text.h"
#include "DriveKind.h"
#include "DriveSurvey.h"
#include "FragmentFix.h"
#include "MemoryCards.h"
#include "FolderLock.h"
#include "LeftoverClean.h"
#include "LeftoverFiles.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "SystemError.h"

namespace {

// Why the folder can no longer be checked, or "" while it holds what the grid was read from.
wxString GoneText(const DriveFolder& drive, bool listExpected)
{
    // The open test comes first because the list is then looked up through the opened folder. The
    // caller reads an empty answer as leave to go on with the check.
    if (!drive.IsOpen())
        return wxString::Format(_("The folder %s cannot be opened (%s): was its drive removed? "
                                  "Nothing was checked."),
                                Quoted(drive.Path()), SystemReason(drive.OpenError()));
    struct stat info {};
    // Only ENOENT counts as gone. Any other failure to read the list's status lets the check go
    // on, as does a missing list where none was expected.
    if (listExpected && drive.Stat(wxString(ListFileName), info) == ENOENT)
        return wxString::Format(_("The folder %s no longer holds the games list \"ul.cfg\": was "
                                  "its drive unmounted? Nothing was checked."),
                                Quoted(drive.Path()));
    return wxString();
}

// One line per finding, grouped by game, the games with the most findings first (in the
// drive's order among equals), under a line that counts them; then the fragmented games, worst
// first.
wxString GamesText(const DriveFolder& drive, PartFolder& parts,
                   const std::vector<GameEntry>& entries, DriveReader* reader, bool& inPieces)
{
    const DriveGames games(drive.Path(), GameList{true, entries}, ReadImageDiscFacts);
    const DriveKind kind = DriveKindOf(drive.Fd());
    std::vector<GameCheck> unsound;
    std::vector<GameCheck> fragmented;
    // A game with problems goes to the first group even when it is also in pieces. A sound game
    // whose WorstPart is 1 goes to neither and is not reported.
    for (GameCheck& game : CheckDriveGames(drive, parts, games, InspectImageFile, kind, reader)) {
        if (!game.Sound())
            unsound.push_back(std::move(game));
        else if (game.WorstPart > 1)
            fragmented.push_back(std::move(game));
    }
    // These pointers lead into the two vectors above, so neither may grow or be reordered until
    // the fragments' text is made.
    std::vector<const GameCheck*> pieces;
    for (const std::vector<GameCheck>* group : {&unsound, &fragmented})
        for (const GameCheck& game : *group)
            pieces.push_back(&game);
    // Set before the early return below, so the caller learns of fragments also when every game is
    // sound.
    inPieces = std::any_of(pieces.begin(), pieces.end(),
                           [](const GameCheck* game) { return game->WorstPart > 1; });
    const wxString fragments = FragmentedGamesText(pieces);
    if (unsound.empty())
        return fragments;
    // Sorting moves the games under the pointers in `pieces`, which is why it waits until
    // `fragments` is finished. Games A, B and C with 1, 3 and 1 problems come out as B, A, C.
    std::stable_sort(unsound.begin(), unsound.end(), [](const GameCheck& a, const GameCheck& b) {
        return a.Problems.size() > b.Problems.size();
    });
    const auto count = static_cast<unsigned>(unsound.size());
    wxString report = wxString::Format(wxPLURAL("%u game of %u is not sound:",
                                                "%u games of %u are not sound:", count),
                                       count, static_cast<unsigned>(games.Games().size())) +
                      wxT("\n");
    for (const GameCheck& game : unsound) {
        report += Quoted(game.Name) +
                  (game.File.empty() ? wxString() : wxT(" (") + VisibleText(game.File) + wxT(")")) +
                  wxT(":\n");
        for (const wxString& problem : game.Problems)
            report += wxT("  ") + problem + wxT("\n");
    }
    return report + fragments;
}

} // namespace

DriveCheck CheckDrive(const wxString& folder, const std::vector<GameEntry>& entries,
                      bool listExpected)
{
    DriveCheck check;
    const DriveFolder drive(folder);
    // Entries just read from the list prove that it was there, so its absence now means a lost
    // drive even if the grid showed no games.
    check.Text = GoneText(drive, listExpected || !entries.empty());
    if (!check.Text.empty()) {
        check.Gone = true;
        return check;
    }
    PartFolder parts(folder);
    // The survey owns the reader, which is only lent to the games' check and may be null. It has
    // to outlive both that check and the memory cards' check.
    const DriveSurvey survey = SurveyDrive(drive);
    bool inPieces = false;
    wxString text = GamesText(drive, parts, entries, survey.Reader.get(), inPieces);
    if (survey.Reader) {
        const std::vector<MemoryCard> cards = CheckMemoryCards(*survey.Reader);
        text += MemoryCardsText(cards);
        // Assigned only with a reader: one game or one card in more than one run is enough.
        // Without a reader Fixable keeps its initial value, whatever `inPieces` says.
        check.Fixable = inPieces || std::any_of(cards.begin(), cards.end(), [](const MemoryCard& card) {
                            return card.Runs > 1;
                        });
    }
    // Temporary lists are looked for while no change of the drive is under way, as the CLI's
    // check does; this runs off the GUI thread, so it may wait for the drive.
    int lockError = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, lockError);
    // The lock lives until the return, so it spans this search and the sizes added up below. The
    // whole list stays in the result because CleanDrive works from it rather than searching again.
    check.Stray = FindStrayFiles(drive, parts, entries, LeftoverTemporaryFiles(drive));
    check.Removable = RemovableFiles(check.Stray);
    check.RemovableBytes = ListedBytes(drive, check.Removable);
    text += StrayFilesText(check.Stray);
    // Tested before the survey's text goes in front, so that only findings count: one stray file
    // is enough to suppress the all-sound sentence. The other branch drops the final line break,
    // and RemoveLast needs a text that is not empty.
    if (text.empty())
        text = _("Every game on the drive is sound.");
    else
        text.RemoveLast();
    check.Text = DriveSurveyText(survey) + text;
    return check;
}

// Opens the folder anew and takes a lock of its own, since those of CheckDrive ended with it. The
// lock is handed to the removal and held until the result's text is made.
wxString CleanDrive(const wxString& folder, const DriveCheck& check)
{
    const DriveFolder drive(folder);
    int error = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, error);
    // A check reports with or without the lock, but a removal must not start without it. The
    // reason is returned as the text the user sees in place of the result.
    if (!lock.Held())
        return wxString::Format(_("The drive cannot be locked, so nothing was removed: %s"),
                                SystemReason(error));
    wxString text = LeftoverCleanText(CleanLeftovers(drive, lock, check.Stray));
    text.RemoveLast();
    return text;
}

// Takes no lock itself but passes the wait for one on to FixFragments. The rewriting makes an
// earlier DriveCheck out of date, so the dialog runs CheckDrive again before it shows this text.
wxString FixDrive(const wxString& folder)
{
    wxString text = FragmentFixText(FixFragments(DriveFolder(folder), std::nullopt, FolderLockWait{}));
    text.RemoveLast();
    return text;
}
