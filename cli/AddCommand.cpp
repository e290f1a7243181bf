// zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD]: the whole conversion, as the
// "Process ISO ..." button runs it, with the game registered in ul.cfg.
#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "DriveAccess.h"
#include "ExitStatus.h"
#include "RunConversion.h"
#include "StopSignal.h"
#include "TerminalReport.h"

namespace {

const wxCmdLineEntryDesc AddOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_OPTION, nullptr, "name", wxTRANSLATE("the game's name"), wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, nullptr, "media", wxTRANSLATE("DVD or CD"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("IMAGE"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

} // namespace

int RunAddCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    // Anything but Parsed ends the command here; UsageExit turns the outcome into the exit status.
    const ParseOutcome outcome = ParseCommand(parser, AddOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);

    ConversionRequest request;
    request.FolderPath = parser.GetParam(0);
    request.IsoPath = parser.GetParam(1);
    // The option table does not make name mandatory, so the parser accepts a line without it and
    // its absence is a usage error here. A name given but empty passes this test and fails further
    // down.
    if (!parser.Found(wxT("name"), &request.GameName))
        return UsageError(_("add needs --name NAME"));
    request.MediaType = wxT("DVD");  // what the dialog's media choice starts with
    wxString media;
    if (parser.Found(wxT("media"), &media)) {
        // Upper-casing lets "cd" and "Dvd" through, while the error below quotes the word as it
        // was typed.
        request.MediaType = media.Upper();
        if (request.MediaType != wxT("DVD") && request.MediaType != wxT("CD"))
            return UsageError(wxString::Format(_("--media is DVD or CD, not %s"), Quoted(media)));
    }
    // The dialog refuses to start with an empty field; so does this.
    if (request.GameName.empty()) {
        ReportError(_("All fields must be filled."));
        return ExitFailed;
    }
    const wxString problem = FolderProblem(request.FolderPath);
    if (!problem.empty()) {
        ReportError(problem);
        return ExitFailed;
    }

    // Set up before the conversion starts, so that a signal arriving during it can be read back
    // through StopSignalNumber() below.
    InstallStopSignals();
    TerminalReport report(ProgressBar::ForStderr());
    if (RunConversion(request, report)) {
        PrintOutLine(_("Game added to the current list."));
        return ExitSuccess;
    }
    // RunConversion returns false both for a failure and for a cancelled run, and Failed() tells
    // them apart. What follows is for a cancelled run only.
    if (report.Failed())
        return ExitFailed;
    report.EndLine();
    ReportError(_("cancelled; the part files of this run were removed and no game was added"));
    // With no signal recorded, 2 (SIGINT) stands in for it, which gives the status 128 + 2 = 130;
    // a SIGTERM, 15, gives 143.
    return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
}
