// zandrel-cli rename FOLDER OLD NEW: the record and the part files take the new name.
#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitStatus.h"
#include "GameLookup.h"
#include "PartFiles.h"
#include "Text.h"
#include "StoreOutcome.h"

namespace {

const wxCmdLineEntryDesc RenameOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("OLD"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("NEW"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

// A record holds 31 characters and its terminating zero byte, as the rename question allows.
constexpr size_t MaxNewNameLength = 31;

} // namespace

int RunRenameCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    const ParseOutcome outcome = ParseCommand(parser, RenameOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);
    const wxString folder = parser.GetParam(0);
    const wxString oldName = parser.GetParam(1);
    wxString newName = parser.GetParam(2);
    if (newName.empty()) {
        ReportError(_("the new name is empty"));
        return ExitFailed;
    }
    newName.Truncate(MaxNewNameLength);

    zandrelProcess process;
    const GameEntry* entry = OpenNamedGame(process, folder, oldName);
    if (!entry)
        return ExitFailed;
    const wxString storeName = StoreName(*entry);
    // The games list offers no rename for a game whose parts are not all there.
    if (!GameSizeTotal(folder, *entry)) {
        ReportError(wxString::Format(
            _("cannot rename %s: the game is Corrupted (a part file is missing or empty)"),
            Quoted(storeName)));
        return ExitFailed;
    }
    const int status = StoreExit(process.RenameGame(storeName, newName, folder), oldName, folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Renamed %s to %s."), Quoted(storeName),
                                      Quoted(wxString::FromAscii(TextToAscii(newName).c_str()))));
    return status;
}
