#include "zandrelProcess.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>

#include <wx/translation.h>

#include "GameNameCrc.h"
#include "GameRecord.h"
#include "ListChange.h"
#include "PartFiles.h"
#include "RecordMatch.h"
#include "SystemError.h"
#include "Text.h"

namespace {

struct PartMove {
    wxString From;  // file names in the folder
    wxString To;
};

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
wxString MoveConflict(const DriveFolder& folder, const std::vector<PartMove>& moves)
{
    std::set<wxString> targets;
    for (const PartMove& move : moves) {
        if (!NativePath(move.From) || !NativePath(move.To))
            return wxString::Format(_("Cannot rename \"%s\": its name cannot be converted."),
                                    folder.PathOf(move.From));
        struct stat from {}, to {};
        const bool taken = folder.Stat(move.To, to, AT_SYMLINK_NOFOLLOW) == 0 &&
                           !(folder.Stat(move.From, from, AT_SYMLINK_NOFOLLOW) == 0 &&
                             SameFile(from, to));
        if (taken || !targets.insert(move.To).second)
            return wxString::Format(_("Cannot rename \"%s\": \"%s\" already exists."),
                                    folder.PathOf(move.From), folder.PathOf(move.To));
    }
    return wxString();
}

// "Its part files keep their names: a, b", after every move was undone.
wxString KeptNames(const std::vector<PartMove>& moves)
{
    wxString names;
    for (const PartMove& move : moves)
        names += (names.empty() ? wxT("") : wxT(", ")) + move.From;
    return moves.empty() ? wxString(_("Nothing was renamed."))
                         : wxString::Format(_("Nothing was renamed; its part files keep their names: %s"),
                                            names);
}

// The first `count` moves undone, last first, and the text that says how that went.
wxString MoveBack(const DriveFolder& folder, const std::vector<PartMove>& moves, std::size_t count)
{
    wxString problems;
    while (count-- > 0)
        if (const int error = folder.Rename(moves[count].To, moves[count].From))
            problems += wxT("\n") + FileFailure(_("Could not rename back"),
                                                folder.PathOf(moves[count].To), error);
    return problems.empty() ? wxT("\n") + KeptNames(moves) : problems;
}

// Every part takes its new name, or none does: on a failure the parts already moved go back.
Outcome MoveParts(const DriveFolder& folder, const std::vector<PartMove>& moves)
{
    for (std::size_t done = 0; done < moves.size(); ++done) {
        (void)folder.AddOwnerWrite(moves[done].From);  // a failure shows in the rename
        if (const int error = folder.Rename(moves[done].From, moves[done].To))
            return Outcome::Failure(
                FileFailure(_("Could not rename"), folder.PathOf(moves[done].From), error) +
                MoveBack(folder, moves, done));
    }
    return Outcome::Success();
}

} // namespace

Outcome zandrelProcess::RenameGame(wxString oldName, wxString newName, wxString folder)
{
    if (!CurrentList)
        return Outcome::NoMatch();
    ListChange change(folder, LockWait);
    if (!change.Begun().Ok())
        return change.Begun();
    *CurrentList = change.List();
    const auto match = FindRecordByShownName(CurrentList.get(), oldName);
    if (!match)
        return Outcome::NoMatch();
    const GameEntry& entry = CurrentList->Entries[*match];

    if (!RecordPartStem(entry))
        return Outcome::Refusal(wxString::Format(
            _("Cannot rename \"%s\": its boot id cannot name a file in the folder."), oldName));

    // Names this program writes are 7-bit, and no longer than the field holds with its zero
    // byte: the checksum in the part names must be that of the name stored.
    std::string newBytes = TextToAscii(newName);
    if (newBytes.size() > NameFieldSize - 1)
        newBytes.resize(NameFieldSize - 1);
    const wxString newStem = PartStem(::GameNameCrc(newBytes), BootIdText(entry));

    int listError = 0;
    const std::vector<PartMove> moves =
        PlanMoves(change.Parts().GameParts(entry, &listError), newStem);
    if (listError)
        return Outcome::Failure(FileFailure(_("Could not read the folder"), folder, listError));
    const wxString conflict = MoveConflict(change.Folder(), moves);
    if (!conflict.empty())
        return Outcome::Refusal(conflict);

    // Parts and record change as one: the record is written only once every part has its new
    // name, and the parts go back when it cannot be.
    const Outcome moved = MoveParts(change.Folder(), moves);
    if (!moved.Ok())
        return moved;
    std::vector<GameEntry> entries = CurrentList->Entries;
    SetNameBytes(entries[*match], newBytes);
    const Outcome written = change.Write(entries);
    if (!written.Ok())
        return Outcome::Failure(written.Error + MoveBack(change.Folder(), moves, moves.size()));
    CurrentList->Entries = std::move(entries);
    return written;
}
