// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelProcess.h"

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "ListChange.h"
#include "PartFiles.h"
#include "RecordChange.h"
#include "SystemError.h"

namespace {

// "Its part files stay: a, b" for a delete that changed nothing.
wxString KeptParts(const std::vector<PartFile>& parts)
{
    wxString names;
    for (const PartFile& part : parts)
        names += (names.empty() ? wxT("") : wxT(", ")) + part.Name;
    return parts.empty() ? wxString(_("Nothing was deleted."))
                         : wxString::Format(_("Nothing was deleted; its part files stay: %s"), names);
}

// The list no longer names the game: each of its files goes; one that will not go stays, of no
// game, and the others still go.
wxString RemoveParts(const DriveFolder& folder, const std::vector<PartFile>& parts)
{
    wxString problems;
    for (const PartFile& part : parts)
        if (const int error = folder.Remove(part.Name))
            problems += (problems.empty() ? wxT("") : wxT("\n")) +
                        FileFailure(_("Could not remove"), part.Path, error);
    if (problems.empty())
        return problems;
    return _("The game was taken off the list, but some of its part files stay:") + wxT("\n") +
           problems;
}

Outcome Delete(ListChange& change, GameList& current, std::size_t match, const wxString& folder)
{
    // A record whose boot id cannot name a file has no part files to look for: only it goes.
    const GameEntry entry = current.Entries[match];
    int listError = 0;
    const std::vector<PartFile> parts =
        RecordPartStem(entry) ? change.Parts().GameParts(entry, &listError)
                              : std::vector<PartFile>();
    if (listError)
        return Outcome::Failure(FileFailure(_("Could not read the folder"), folder, listError));

    // The list first: a crash between the two steps leaves part files of no game, never a
    // record whose parts are gone; the intent file has the next zandrel remove them.
    PendingIntent intent(change.Folder());
    std::vector<wxString> partNames;
    for (const PartFile& part : parts)
        partNames.push_back(part.Name);
    (void)intent.Write(DeleteIntent(current.Entries, match, partNames));
    std::vector<GameEntry> entries = current.Entries;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(match));
    const Outcome written = change.Write(entries);
    if (!written.Ok())
        return Outcome::Failure(written.Error + wxT("\n") + KeptParts(parts));
    current.Entries = std::move(entries);

    const wxString left = RemoveParts(change.Folder(), parts);
    if (!left.empty())
        return Outcome::Failure(written.Warning.empty() ? left
                                                        : left + wxT("\n") + written.Warning);
    return written;
}

} // namespace

Outcome zandrelProcess::DeleteGame(wxString name, wxString folder)
{
    return DeleteGame(RecordPick::Named(name), folder);
}

Outcome zandrelProcess::DeleteGame(const RecordPick& pick, wxString folder)
{
    return ChangeRecord(CurrentList.get(), folder, LockWait, pick,
                        [&folder](ListChange& change, GameList& current, std::size_t match) {
                            return Delete(change, current, match, folder);
                        });
}
