// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelProcess.h"

#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "GameNameCrc.h"
#include "GameRecord.h"
#include "ListChange.h"
#include "NameClash.h"
#include "PartFiles.h"
#include "PartMoves.h"
#include "PartsInTheWay.h"
#include "RecordChange.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Old part file -> new name: the new stem plus the text after the old name's last dot.
std::vector<PartMove> PlanMoves(const std::vector<PartFile>& parts, const wxString& newStem)
{
    std::vector<PartMove> moves;
    for (const PartFile& part : parts)
        moves.push_back({part.Name, newStem + part.Name.AfterLast(wxT('.'))});
    return moves;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A move must not replace a file that is not the one moved, nor a file another move just made.
// `taken` says so for a file that is there already (its path).
wxString MoveConflict(const DriveFolder& folder, const std::vector<PartMove>& moves,
                      const std::function<wxString(const wxString&)>& taken)
{
    std::set<wxString> targets;
    for (const PartMove& move : moves) {
        if (!NativePath(move.From) || !NativePath(move.To))
            return wxString::Format(_("Cannot rename \"%s\": its name cannot be converted."),
                                    folder.PathOf(move.From));
        struct stat from {}, to {};
        if (folder.Stat(move.To, to, AT_SYMLINK_NOFOLLOW) == 0 &&
            !(folder.Stat(move.From, from, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(from, to)))
            return taken(folder.PathOf(move.To));
        if (!targets.insert(move.To).second)
            return wxString::Format(_("Cannot rename \"%s\": \"%s\" already exists."),
                                    folder.PathOf(move.From), folder.PathOf(move.To));
    }
    return wxString();
}

// What a rename cut short needs to be finished: the record as it is, and every move.
ChangeIntent RenameIntent(const GameEntry& entry, std::size_t index, const std::string& newBytes,
                          const std::vector<PartMove>& moves)
{
    ChangeIntent intent;
    intent.Action = IntentAction::Rename;
    intent.Record = entry;
    intent.Index = index;
    intent.NewName = newBytes;
    for (const PartMove& move : moves)
        intent.Moves.push_back({NativePath(move.From).value_or(std::string()),
                                NativePath(move.To).value_or(std::string())});
    return intent;
}

Outcome Rename(ListChange& change, GameList& current, std::size_t match, const RecordPick& pick,
               const wxString& newName, const wxString& folder)
{
    const GameEntry& entry = current.Entries[match];
    const wxString oldName = pick.ShownName();

    if (!RecordPartStem(entry))
        return Outcome::Refusal(wxString::Format(
            _("Cannot rename \"%s\": its boot id cannot name a file in the folder."), oldName));

    // Stored as an added name is, with room for its zero byte: the checksum in the part names
    // must be that of the name stored.
    const std::string newBytes = RenamedNameBytes(newName);
    const wxString newStem = PartStem(::GameNameCrc(newBytes), BootIdText(entry));

    int listError = 0;
    const std::vector<PartMove> moves =
        PlanMoves(change.Parts().GameParts(entry, &listError), newStem);
    if (listError)
        return Outcome::Failure(FileFailure(_("Could not read the folder"), folder, listError));
    // The game that has the name first, then a file in the way: a person thinks in games.
    // When that game's own files are in the way, it is not named a second time.
    const wxString clash = RenameClash(current.Entries, match, newBytes);
    const std::optional<std::size_t> holderAt =
        PartStemOwner(current.Entries, match, newStem);
    const GameEntry* holder = holderAt ? &current.Entries[*holderAt] : nullptr;
    const bool clashHolds = holder && HasName(*holder, newBytes);
    const wxString conflict =
        MoveConflict(change.Folder(), moves, [&](const wxString& takenPath) {
            return clashHolds ? TakenFileText(takenPath)
                              : PartsInTheWayText(holder, oldName, Utf8OrLatin1ToText(newBytes),
                                                  takenPath);
        });
    if (!clash.empty() || !conflict.empty())
        return Outcome::Refusal(clash.empty()      ? conflict
                                : conflict.empty() ? clash
                                                   : clash + wxT(" ") + conflict);

    // Parts and record change as one: the record is written only once every part has its new
    // name, and the parts go back when it cannot be. The intent file finishes the rename when
    // it is cut short in between; it goes once the rename is whole, either way.
    PendingIntent intent(change.Folder());
    (void)intent.Write(RenameIntent(entry, match, newBytes, moves));
    PartMoves parts(change.Folder(), moves);
    const Outcome moved = parts.Make();
    if (!moved.Ok())
        return moved;
    std::vector<GameEntry> entries = current.Entries;
    SetNameBytes(entries[match], newBytes);
    const Outcome written = change.Write(entries);
    if (!written.Ok())
        return Outcome::Failure(written.Error + parts.Undo());
    current.Entries = std::move(entries);
    const wxString left = parts.Finish();
    if (left.empty())
        return written;
    return Outcome::SuccessWithWarning(written.Warning.empty() ? left
                                                               : written.Warning + wxT("\n") + left);
}

} // namespace

Outcome zandrelProcess::RenameGame(wxString oldName, wxString newName, wxString folder)
{
    return RenameGame(RecordPick::Named(oldName), newName, folder);
}

Outcome zandrelProcess::RenameGame(const RecordPick& pick, wxString newName, wxString folder)
{
    return ChangeRecord(CurrentList.get(), folder, LockWait, pick,
                        [&](ListChange& change, GameList& current, std::size_t match) {
                            return Rename(change, current, match, pick, newName, folder);
                        });
}
