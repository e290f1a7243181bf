// zandrel-cli export FOLDER NAME OUTPUT: the game's parts joined into one image file.
#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitStatus.h"
#include "GameExport.h"
#include "GameLookup.h"
#include "StopSignal.h"

namespace {

// The parameters are read back by position, so their order here must match the GetParam calls: 0
// is FOLDER, 1 is NAME and 2 is OUTPUT.
const wxCmdLineEntryDesc ExportOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("NAME"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("OUTPUT"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

} // namespace

int RunExportCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    const ParseOutcome outcome = ParseCommand(parser, ExportOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);
    const wxString folder = parser.GetParam(0);
    const wxString name = parser.GetParam(1);
    const wxString output = parser.GetParam(2);

    // The process holds the loaded list that `entry` comes from, so it has to live until the
    // export and its message are finished.
    zandrelProcess process;
    const GameEntry* entry = OpenNamedGame(process, folder, name);
    if (!entry)
        return ExitFailed;

    // The handlers go in after the lookup and before the first byte is copied, so that a signal
    // during the copy ends it through the stop check and the partial output gets removed.
    InstallStopSignals();
    const ExportOutcome result = ExportGame(folder, *entry, output, [] { return StopSignalled(); });
    switch (result.Result) {
    case ExportOutcome::Kind::Done:
        PrintOutLine(wxString::Format(_("Exported %s to %s."), Quoted(NameText(*entry)),
                                      Quoted(output)));
        return ExitSuccess;
    case ExportOutcome::Kind::Stopped:
        ReportError(_("export cancelled; the partial output was removed"));
        // The status follows the signal: SIGINT, number 2, gives 130.
        return ExitForSignal(StopSignalNumber());
    case ExportOutcome::Kind::Failed:
        // A failure leaves the switch for the shared ending, which prints the reason ExportGame
        // recorded.
        break;
    }
    ReportError(result.Error);
    return ExitFailed;
}
