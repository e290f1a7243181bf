// Text for the terminal: always UTF-8, whatever locale the process runs in.
#pragma once

#include <string>

#include <wx/string.h>

#include "Text.h"  // a crafted name cannot move the cursor or break a line

void PrintOut(const wxString& text);       // stdout, as given
void PrintErr(const wxString& text);       // stderr, as given
void PrintOutLine(const wxString& text);   // stdout, with a line break
void ReportError(const wxString& text);    // stderr: "zandrel-cli: " + text + line break

// `text` between double quotes, made visible.
wxString Quoted(const wxString& text);

std::string Utf8(const wxString& text);

// Routes wxWidgets' own messages (the command-line parser's complaints) to ReportError.
void InstallConsoleMessageOutput();
