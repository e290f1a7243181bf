#include "zandrelProcess.h"

#include <cerrno>
#include <unistd.h>

#include <wx/translation.h>

#include "PartFiles.h"
#include "ListFile.h"
#include "RecordMatch.h"
#include "StoreProblems.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Removes every part file of the record; a file that will not go stays, the others still go.
void RemoveParts(const wxString& folder, const GameEntry& entry, StoreProblems& problems)
{
    int listError = 0;
    for (const PartFile& part : FindGameParts(folder, entry, &listError)) {
        const auto path = NativePath(part.Path);
        if (!path)
            continue;
        if (::unlink(path->c_str()) != 0)
            problems.Add(FileFailure(_("Could not remove"), part.Path, errno));
    }
    if (listError)
        problems.Add(FileFailure(_("Could not read the folder"), folder, listError));
}

} // namespace

Outcome zandrelProcess::DeleteGame(wxString name, wxString folder)
{
    const auto match = FindRecordByShownName(CurrentList.get(), name);
    if (!match)
        return Outcome::NoMatch();
    auto& entries = CurrentList->Entries;

    // A record whose boot id cannot name a file has no part files to look for: only it goes.
    StoreProblems problems;
    if (RecordPartStem(entries[*match]))
        RemoveParts(folder, entries[*match], problems);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*match));
    problems.Add(RewriteListFile(folder, entries));
    return problems.Result();
}
