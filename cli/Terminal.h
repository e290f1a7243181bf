// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal zandrel-cli runs in: its text on stdout and stderr (always UTF-8, whatever
// locale the process runs in), Ctrl-C as the one stop request of the process, and the
// conversion's report drawn there.
#pragma once

#include <string>

#include <wx/string.h>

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
