// zandrel-cli delete FOLDER NAME: the game's part files and its record go.
#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitStatus.h"
#include "GameLookup.h"
#include "StoreOutcome.h"

namespace {

// The order of the two parameters fixes their positions: FOLDER is GetParam(0) and NAME is
// GetParam(1) in the command. The closing entry ends the table for the parser.
const wxCmdLineEntryDesc DeleteOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("NAME"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

} // namespace

int RunDeleteCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    const ParseOutcome outcome = ParseCommand(parser, DeleteOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);
    const wxString folder = parser.GetParam(0);
    const wxString name = parser.GetParam(1);

    zandrelProcess process;
    const GameEntry* entry = OpenNamedGame(process, folder, name);
    if (!entry)
        return ExitFailed;
    // The store's form of the name is taken while the entry still describes the game. It serves
    // both the deletion and the message afterwards, so nothing reads the entry once its record may
    // be gone.
    const wxString storeName = StoreName(*entry);
    // Errors speak of the name as typed, while the success line shows the stored one.
    const int status = StoreExit(process.DeleteGame(storeName, folder), name, folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Deleted %s."), Quoted(storeName)));
    return status;
}
