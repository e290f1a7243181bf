// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameCheck.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "DriveReader.h"
#include "GameRecord.h"
#include "LeftoverFiles.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "IntentRecovery.h"
#include "Text.h"

namespace {

constexpr auto FullPart = static_cast<std::uint64_t>(PartSize);

// An empty text means that the boot id has no defect; CheckGame relies on this to tell the two
// cases apart.
wxString BootIdDefect(const wxString& bootId)
{
    switch (BootIdFaultOf(bootId)) {
    case BootIdFault::None:
        break;
    case BootIdFault::Empty:
        return _("the boot id is empty");
    case BootIdFault::TooLong:
        return wxString::Format(_("the boot id %s is longer than %d characters"), Quoted(bootId),
                                static_cast<int>(MaxBootIdLength));
    case BootIdFault::UnnamableCharacter:
        return wxString::Format(_("the boot id %s holds a character a file name cannot hold"),
                                Quoted(bootId));
    }
    return wxString();
}

wxString Bytes(std::uint64_t count)
{
    return wxString::Format(wxT("%llu"), static_cast<unsigned long long>(count));
}

// Present stays false for a missing name and equally for a link, folder or device, so CheckPart
// reports all of these as missing. With a reader the layout comes from the drive's own tables,
// without one from FileLayout.
PartCheck LookAtPart(const DriveFolder& drive, const wxString& name, DriveReader* reader)
{
    PartCheck part;
    part.Name = name;
    struct stat info {};
    if (drive.Stat(name, info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return part;
    part.Present = true;
    part.Size = static_cast<std::uint64_t>(info.st_size);
    if (!reader) {
        part.Layout = FileLayout(drive, name);
        return part;
    }
    ReadRuns(part, *reader, name);
    return part;
}

// Adds what is wrong with one part to the game's problems. A part can have several at once, such
// as a wrong size and holes, so only a missing part and an unknown layout end the checks early.
void CheckPart(GameCheck& game, const PartCheck& part, bool last)
{
    if (!part.Present) {
        game.Problems.push_back(wxString::Format(_("part %s is missing"), Quoted(part.Name)));
        return;
    }
    if (!PartSizeFits(part.Size, last))
        game.Problems.push_back(
            last ? wxString::Format(_("the last part %s holds %s bytes, not 1 to %s"),
                                    Quoted(part.Name), Bytes(part.Size), Bytes(FullPart))
                 : wxString::Format(_("part %s holds %s bytes, not %s"), Quoted(part.Name),
                                    Bytes(part.Size), Bytes(FullPart)));
    if (!part.Damage.empty())
        game.Problems.push_back(wxString::Format(_("the drive's tables of part %s are damaged: %s"),
                                                 Quoted(part.Name), part.Damage));
    // One part without a layout makes the whole game's layout unknown. JudgePieces then gives no
    // count, since a sum over the other parts alone would be too low.
    if (!part.Layout) {
        game.LayoutKnown = false;
        return;
    }
    // Bytes that are not on the disk are missing on any file system.
    if (part.Layout->Holes)
        game.Problems.push_back(
            wxString::Format(_("part %s has holes: some of its bytes are not on the disk"),
                             Quoted(part.Name)));
}

// Only capital letters count as digits, so "0A" passes and "0a" does not. An empty text is
// refused, because all_of alone would accept it.
bool IsHex(const wxString& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

// "ul." + 8 hexadecimal digits + "." + a boot id + "." + an index of two or more hex digits.
bool LooksLikePartFile(const wxString& name)
{
    // The shortest name has 16 characters, such as "ul.0123ABCD.X.00". Testing the length first
    // keeps the fixed positions used below inside the name.
    if (!name.StartsWith(wxT("ul.")) || name.length() < 3 + 8 + 1 + 1 + 1 + 2)
        return false;
    if (!IsHex(name.Mid(3, 8)) || name[11] != '.')
        return false;
    // The last dot is searched for from the end because a boot id may hold dots itself: in
    // "ul.0123ABCD.SLUS_200.02.00" the index is the final "00". The boot id starts at position 12,
    // so a last dot beyond 12 leaves it at least one character.
    const size_t lastDot = name.rfind('.');
    return lastDot > 12 && name.length() - lastDot - 1 >= 2 && IsHex(name.Mid(lastDot + 1));
}

bool IsLeftover(const wxString& name)
{
    // A name that ReplacedPartName gives back unchanged is no leftover. A changed one counts only
    // if the result has the form of a part file, so other files are not claimed.
    return ReplacedPartName(name) != name && LooksLikePartFile(ReplacedPartName(name));
}

} // namespace

// Three outcomes: the run count becomes the layout, damaged tables fill Damage, and any other
// error leaves both unset. In the last two cases CheckPart finds no layout and marks the game's
// layout as unknown.
void ReadRuns(PartCheck& file, DriveReader& reader, const wxString& name)
{
    VolumeResult<std::vector<ClusterRun>> runs = reader.RunsOf(name);
    if (runs.Ok())
        file.Layout = DiskLayout{static_cast<unsigned>(runs.Value().size()), false};
    else if (runs.Error().What == VolumeError::Kind::Damaged)
        file.Damage = wxString::FromUTF8(runs.Error().Reason);
}

// A reader settles it whatever the file system is. Without one, exFAT and FUSE are ruled out
// before FAT is asked about, so a FAT drive mounted through FUSE is NotReported, not Judged.
LayoutJudgement JudgementOn(const DriveKind& kind, const DriveReader* reader)
{
    if (reader)
        return LayoutJudgement::Judged;
    if (kind.System == DriveSystem::ExFat || kind.Fuse)
        return LayoutJudgement::NotReported;
    return kind.IsFat() ? LayoutJudgement::Judged : LayoutJudgement::NotJudged;
}

// Needs Files and LayoutKnown complete, so it runs after the last CheckPart. Parts with 1, 3 and 2
// runs give 6 pieces and a worst part of 3. Missing parts are left out of the sum, having been
// reported already.
void JudgePieces(GameCheck& game)
{
    if (game.Layout != LayoutJudgement::Judged || !game.LayoutKnown)
        return;
    unsigned pieces = 0;
    for (const PartCheck& part : game.Files)
        if (part.Present && part.Layout) {
            pieces += part.Layout->Runs;
            game.WorstPart = std::max(game.WorstPart, part.Layout->Runs);
        }
    // Set only when the game was judged; FragmentedGamesText leaves out games without a value
    // here.
    game.Pieces = pieces;
    const wxString text = FragmentText(pieces, game.WorstPart);
    if (text.empty())
        return;
    // A layout that some loader still plays is a note; only one that is refused outright counts as
    // a problem of the game.
    if (FitOfPieces(pieces, game.WorstPart) == FragmentFit::Refused)
        game.Problems.push_back(text);
    else
        game.Notes.push_back(text);
}

// The worst part decides first: five parts of one piece each make 5 pieces and are still Whole.
// Beyond that both limits must hold, and a count equal to its limit still passes.
FragmentFit FitOfPieces(unsigned pieces, unsigned worstPart)
{
    if (worstPart <= 1)
        return FragmentFit::Whole;
    return worstPart <= MaxPartPieces && pieces <= MaxGamePieces ? FragmentFit::BetasOnly
                                                                 : FragmentFit::Refused;
}

// Empty for a whole game, which JudgePieces takes as nothing to report.
wxString FragmentText(unsigned pieces, unsigned worstPart)
{
    switch (FitOfPieces(pieces, worstPart)) {
    case FragmentFit::Whole:
        break;
    case FragmentFit::BetasOnly:
        return wxString::Format(_("fragmented: %u pieces, at most %u in one part: the loader's "
                                  "1.2.0 betas play it, the stable 1.1.0 refuses it (it needs "
                                  "every part in one piece)"),
                                pieces, worstPart);
    case FragmentFit::Refused:
        return wxString::Format(_("fragmented: %u pieces, %u in one part: the loader refuses it "
                                  "(it takes at most %u per part and %u per game)"),
                                pieces, worstPart, MaxPartPieces, MaxGamePieces);
    }
    return wxString();
}

// The list is taken by value because it is filtered and sorted here; the checks it points to are
// only read and must outlive the call.
wxString FragmentedGamesText(std::vector<const GameCheck*> games)
{
    games.erase(std::remove_if(games.begin(), games.end(),
                               [](const GameCheck* game) {
                                   return !game->Pieces || game->WorstPart <= 1;
                               }),
                games.end());
    if (games.empty())
        return wxString();
    // Sorted by worst part, then by total, both descending: a game with 4 in one part and 5 in all
    // comes before one with 3 and 20. Equal games keep their given order. Pieces can be
    // dereferenced because games without it were removed above.
    std::stable_sort(games.begin(), games.end(), [](const GameCheck* a, const GameCheck* b) {
        return a->WorstPart != b->WorstPart ? a->WorstPart > b->WorstPart : *a->Pieces > *b->Pieces;
    });
    wxString text = wxString::Format(_("Fragmented games, worst first (one piece per part plays on "
                                       "every loader; up to %u per part and %u per game on the "
                                       "1.2.0 betas only; more on none):"),
                                     MaxPartPieces, MaxGamePieces) +
                    wxT("\n");
    for (const GameCheck* game : games)
        text += wxT("  ") +
                wxString::Format(_("%s: %u pieces, %u in its most fragmented part"),
                                 Quoted(game->Name), *game->Pieces, game->WorstPart) +
                wxT("\n");
    return text;
}

// The last part may be full but not empty; each earlier part must have exactly the full size, as
// one byte less is already a misfit.
bool PartSizeFits(std::uint64_t size, bool last)
{
    return last ? size != 0 && size <= FullPart : size == FullPart;
}

// A file counts as owned if GameFiles gives it for any entry, even beyond that entry's part count.
// CheckGame reports such a file as the game's stray, so it is not named here a second time.
std::vector<wxString> UnownedPartFiles(PartFolder& parts, const std::vector<GameEntry>& entries)
{
    std::set<wxString> owned;
    for (const GameEntry& entry : entries)
        for (const PartFile& file : parts.GameFiles(entry))
            owned.insert(file.Name);
    std::vector<wxString> unowned;
    // The prefix alone is not enough: other files may start with "ul." too, and only names with
    // the full form of a part are listed.
    for (const PartFile& file : parts.FilesStartingWith("ul."))
        if (LooksLikePartFile(file.Name) && owned.count(file.Name) == 0)
            unowned.push_back(file.Name);
    return unowned;
}

std::vector<wxString> LeftoverPartFiles(PartFolder& parts)
{
    std::vector<wxString> leftovers;
    for (const PartFile& file : parts.FilesStartingWith("ul."))
        if (IsLeftover(file.Name))
            leftovers.push_back(file.Name);
    return leftovers;
}

bool IsLeftoverPartName(const wxString& name)
{
    return IsLeftover(name);
}

std::vector<wxString> LeftoverTemporaryFiles(const DriveFolder& folder)
{
    std::vector<std::string> names;
    (void)folder.ReadNames(names);  // a folder that cannot be read has failed the check already
    // A folder is read in no set order; sorting makes the report the same from run to run.
    std::sort(names.begin(), names.end());
    std::vector<wxString> leftovers;
    for (const std::string& name : names) {
        struct stat status {};
        // The name is tested first, so only matching files cost a look-up. Links are not followed,
        // and a folder or link of such a name is not listed.
        if (IsTemporaryFileName(name) && folder.Stat(name, status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            leftovers.push_back(TextFromNative(name));
    }
    return leftovers;
}

// Names of all the entries together, so that a file which another record expects is not called a
// stray of this one. A record whose boot id yields no stem adds nothing.
std::set<wxString> ExpectedPartNames(const std::vector<GameEntry>& entries)
{
    std::set<wxString> names;
    for (const GameEntry& entry : entries) {
        const auto stem = RecordPartStem(entry);
        if (!stem)
            continue;
        for (unsigned i = 0; i < entry.Parts; ++i)
            names.insert(PartFileName(*stem, i));
    }
    return names;
}

// Here expectedNames must cover the whole list, not just this entry. The order matters: the parts
// are looked at first, then their pieces are judged from the collected results, and last come the
// files that no record expects.
GameCheck CheckGame(const DriveFolder& drive, PartFolder& parts, const GameEntry& entry,
                    const std::set<wxString>& expectedNames, const DriveKind& kind,
                    DriveReader* reader)
{
    GameCheck game;
    game.Layout = JudgementOn(kind, reader);
    game.Name = NameText(entry);
    game.BootId = BootIdText(entry);
    game.Parts = entry.Parts;
    // Shown as it is, since another tool may have written it; the loader looks for "ul." ones.
    if (!ImageText(entry).StartsWith(wxT("ul.")))
        game.Notes.push_back(wxString::Format(
            _("its Image %s does not start with \"ul.\": the record may be another tool's"),
            Quoted(ImageText(entry))));

    const wxString defect = BootIdDefect(game.BootId);
    const auto stem = RecordPartStem(entry);
    if (!defect.empty() || !stem) {
        game.Problems.push_back(defect.empty() ? wxString(_("the boot id cannot name a file"))
                                               : defect);
        // Pieces stays unset on this path, so the game does not appear among the fragmented ones.
        return game;  // no part name can be formed from it
    }
    if (entry.Parts == 0)
        game.Problems.push_back(_("the record has no parts"));
    for (unsigned i = 0; i < entry.Parts; ++i) {
        game.Files.push_back(LookAtPart(drive, PartFileName(*stem, i), reader));
        // Only the final index may hold a short part: with 3 parts that is i = 2.
        CheckPart(game, game.Files.back(), i + 1 == entry.Parts);
    }
    JudgePieces(game);
    // A leftover is named on its own, not as this game's stray.
    for (const PartFile& file : parts.GameFiles(entry))
        if (expectedNames.count(file.Name) == 0 && !IsLeftover(file.Name))
            game.Problems.push_back(wxString::Format(_("stray file %s beyond the game's parts"),
                                                     Quoted(file.Name)));
    return game;
}

namespace {

// An empty list gets no heading, so a section without names leaves no trace in the text.
void AddSection(wxString& text, const wxString& heading, const std::vector<wxString>& names)
{
    if (!names.empty())
        text += heading + wxT("\n");
    for (const wxString& name : names)
        text += wxT("  ") + VisibleText(name) + wxT("\n");
}

} // namespace

// The temporary files come from the caller and are passed through unchanged. LeftoverBytes is
// worked out after the leftover images have joined the leftover parts, so it covers both.
StrayFiles FindStrayFiles(const DriveFolder& drive, PartFolder& parts,
                          const std::vector<GameEntry>& entries, std::vector<wxString> temporary)
{
    StrayFiles files;
    files.Unowned = UnownedPartFiles(parts, entries);
    files.Leftovers = LeftoverPartFiles(parts);
    for (wxString& name : LeftoverImageFiles(drive))
        files.Leftovers.push_back(std::move(name));
    files.Temporary = std::move(temporary);
    files.LeftoverBytes = ListedBytes(drive, files.Leftovers);
    files.Unfinished = UnfinishedChanges(drive);
    return files;
}

// Empty when there is nothing to report. The size line refers to the leftovers just above it and
// so must directly follow their section.
wxString StrayFilesText(const StrayFiles& files)
{
    wxString text;
    AddSection(text, _("Part files of no game (an interrupted conversion leaves these):"),
               files.Unowned);
    AddSection(text, _("Leftovers of an interrupted add (new parts never put in place):"),
               files.Leftovers);
    if (!files.Leftovers.empty())
        text += wxString::Format(_("They take %s."), ByteSizeText(files.LeftoverBytes)) +
                wxT("\n");
    AddSection(text, _("Temporary files of an interrupted change of the list (partial lists):"),
               files.Temporary);
    AddSection(text, _("An unfinished change of the drive that was not acted on:"),
               files.Unfinished);
    return text;
}
