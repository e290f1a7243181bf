#include "DriveCheckReport.h"

#include <set>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "FolderLock.h"
#include "IntentRecovery.h"
#include "GameCheck.h"
#include "PartFiles.h"
#include "Quoted.h"

wxString DriveCheckReport(const wxString& folder, const std::vector<GameEntry>& entries)
{
    const DriveFolder drive(folder);
    PartFolder parts(folder);
    const std::set<wxString> expected = ExpectedPartNames(entries);
    const DriveKind kind = DriveKindOf(drive.Fd());
    wxString report;
    for (const GameEntry& entry : entries) {
        const GameCheck game = CheckGame(drive, parts, entry, expected, kind);
        if (game.Sound())
            continue;
        wxString line = Quoted(game.Name) + wxT(": ");
        for (size_t i = 0; i < game.Problems.size(); ++i)
            line += (i == 0 ? wxString() : wxString(wxT("; "))) + game.Problems[i];
        report += line + wxT("\n");
    }
    StrayFiles stray{UnownedPartFiles(parts, entries), LeftoverPartFiles(parts), {}, {}};
    // Temporary lists are looked for while no change of the drive is under way, as the CLI's
    // check does; this runs off the GUI thread, so it may wait for the drive.
    int lockError = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, lockError);
    stray.Temporary = LeftoverTemporaryFiles(drive);
    stray.Unfinished = UnfinishedChanges(drive);
    report += StrayFilesText(stray);
    if (report.empty())
        return _("Every game on the drive is sound.");
    report.RemoveLast();
    return report;
}
