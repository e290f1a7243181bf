#include "DriveCheckReport.h"

#include <set>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "FolderLock.h"
#include "GameCheck.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "Text.h"

namespace {

void AddNames(wxString& report, const wxString& heading, const std::vector<wxString>& names)
{
    if (!names.empty())
        report += heading + wxT("\n");
    for (const wxString& name : names)
        report += wxT("  ") + VisibleText(name) + wxT("\n");
}

} // namespace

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
    AddNames(report, _("Part files of no game (an interrupted conversion leaves these):"),
             UnownedPartFiles(parts, entries));
    AddNames(report, _("Leftovers of an interrupted add (new parts never put in place):"),
             LeftoverPartFiles(parts));
    // Temporary lists are looked for while no change of the drive is under way, as the CLI's
    // check does; this runs off the GUI thread, so it may wait for the drive.
    int lockError = 0;
    const FolderLock lock = FolderLock::Take(drive, nullptr, nullptr, lockError);
    AddNames(report, _("Temporary files of an interrupted change of the list (partial lists):"),
             LeftoverTemporaryFiles(drive));
    if (report.empty())
        return _("Every game on the drive is sound.");
    report.RemoveLast();
    return report;
}
