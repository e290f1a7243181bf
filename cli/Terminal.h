// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal zandrel-cli runs in: its text on stdout and stderr (always UTF-8, whatever
// locale the process runs in), Ctrl-C as the one stop request of the process, and the
// conversion's report drawn there.
#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

#include "ConversionReport.h"
#include "GameEntry.h"
#include "ProgressBar.h"
#include "Quoted.h"
#include "StopToken.h"
#include "Text.h"  // a crafted name cannot move the cursor or break a line

void PrintOut(const wxString& text);       // stdout, as given
void PrintErr(const wxString& text);       // stderr, as given
void PrintOutLine(const wxString& text);   // stdout, with a line break
void ReportError(const wxString& text);    // stderr: "zandrel-cli: " + text + line break

std::string Utf8(const wxString& text);

// Routes wxWidgets' own messages (the command-line parser's complaints) to ReportError.
void InstallConsoleMessageOutput();

// Ctrl-C during a long command: the handler only notes the signal and raises StopRequest();
// the command notices it between blocks, removes what it wrote and ends with 128 + the
// signal's number.

// Catches SIGINT, SIGTERM and SIGHUP from now on.
void InstallStopSignals();

// The process's stop request, raised by the first SIGINT or SIGTERM.
const StopToken& StopRequest();

// The signal that arrived, 0 when none.
int StopSignalNumber();

// The conversion's report for zandrel-cli: progress on stderr, the failure as the one error
// line, and Ctrl-C as the stop request.
class TerminalReport : public ConversionReport {
public:
    explicit TerminalReport(ProgressBar bar);

    void Status(const wxString& text) override;
    void Waiting(const wxString& text) override;
    void Notice(const wxString& text) override;
    void Failure(const wxString& text) override;
    void Progress(const ConversionProgress& progress) override;
    void Registered(const GameEntry& record) override;
    bool StopRequested() override;

    bool Failed() const { return Failed_; }
    // The game's record once it is registered.
    const std::optional<GameEntry>& Record() const { return Record_; }

    // Ends the progress line, so that a message can follow on a line of its own.
    void EndLine() { Bar_.Finish(); }

private:
    ProgressBar Bar_;
    bool Failed_ = false;
    std::optional<GameEntry> Record_;
};
