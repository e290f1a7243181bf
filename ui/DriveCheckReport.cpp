#include "DriveCheckReport.h"

#include <set>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "GameCheck.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "Text.h"

wxString DriveCheckReport(const wxString& folder, const std::vector<GameEntry>& entries)
{
    const DriveFolder drive(folder);
    PartFolder parts(folder);
    const std::set<wxString> expected = ExpectedPartNames(entries);
    wxString report;
    for (const GameEntry& entry : entries) {
        const GameCheck game = CheckGame(drive, parts, entry, expected);
        if (game.Sound())
            continue;
        wxString line = Quoted(game.Name) + wxT(": ");
        for (size_t i = 0; i < game.Problems.size(); ++i)
            line += (i == 0 ? wxString() : wxString(wxT("; "))) + game.Problems[i];
        report += line + wxT("\n");
    }
    const std::vector<wxString> unowned = UnownedPartFiles(parts, entries);
    if (!unowned.empty())
        report += _("Part files of no game (an interrupted conversion leaves these):") + wxT("\n");
    for (const wxString& name : unowned)
        report += wxT("  ") + VisibleText(name) + wxT("\n");
    if (report.empty())
        return _("Every game on the drive is sound.");
    report.RemoveLast();
    return report;
}
