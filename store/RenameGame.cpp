#include "zandrelProcess.h"

#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/stat.h>

#include <wx/translation.h>

#include "GameRecord.h"
#include "GameNameCrc.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "Text.h"
#include "ListFile.h"
#include "RecordMatch.h"
#include "StoreProblems.h"

namespace {

struct PartMove {
    wxString From;
    wxString To;
};

// Old part file -> new name: the new stem plus the text after the old name's last dot.
std::vector<PartMove> PlanMoves(const wxString& folder, const std::vector<PartFile>& parts,
                                const wxString& newStem)
{
    std::vector<PartMove> moves;
    for (const PartFile& part : parts)
        moves.push_back({part.Path, JoinPath(folder, newStem + part.Name.AfterLast(wxT('.')))});
    return moves;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A move must not replace a file that is not the one moved, nor a file another move just made.
wxString MoveConflict(const std::vector<PartMove>& moves)
{
    std::set<wxString> targets;
    for (const PartMove& move : moves) {
        const auto from = NativePath(move.From);
        const auto to = NativePath(move.To);
        if (!from || !to)
            return wxString::Format(_("Cannot rename \"%s\": its name cannot be converted."),
                                    move.From);
        struct stat status {};
        const bool taken = ::lstat(to->c_str(), &status) == 0 && !SameFile(*from, *to);
        if (taken || !targets.insert(move.To).second)
            return wxString::Format(_("Cannot rename \"%s\": \"%s\" already exists."), move.From,
                                    move.To);
    }
    return wxString();
}

void MoveParts(const std::vector<PartMove>& moves, StoreProblems& problems)
{
    for (const PartMove& move : moves) {
        const auto from = NativePath(move.From);
        const auto to = NativePath(move.To);
        if (std::rename(from->c_str(), to->c_str()) != 0)
            problems.Add(FileFailure(_("Could not rename"), move.From, errno));
    }
}

} // namespace

Outcome zandrelProcess::RenameGame(wxString oldName, wxString newName, wxString folder)
{
    const auto match = FindRecordByShownName(CurrentList.get(), oldName);
    if (!match)
        return Outcome::NoMatch();
    GameEntry& entry = CurrentList->Entries[*match];

    if (!RecordPartStem(entry))
        return Outcome::Refusal(wxString::Format(
            _("Cannot rename \"%s\": its boot id cannot name a file in the folder."), oldName));

    // Stored as an added name is, with room for its zero byte: the checksum in the part names
    // must be that of the name stored.
    const std::string newBytes = RenamedNameBytes(newName);
    const wxString newStem = PartStem(::GameNameCrc(newBytes), BootIdText(entry));

    int listError = 0;
    const std::vector<PartMove> moves =
        PlanMoves(folder, FindGameParts(folder, entry, &listError), newStem);
    if (listError)
        return Outcome::Failure(FileFailure(_("Could not read the folder"), folder, listError));
    const wxString conflict = MoveConflict(moves);
    if (!conflict.empty())
        return Outcome::Refusal(conflict);

    StoreProblems problems;
    MoveParts(moves, problems);
    SetNameBytes(entry, newBytes);
    problems.Add(RewriteListFile(folder, CurrentList->Entries));
    return problems.Result();
}
