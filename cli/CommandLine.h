// Splitting the command line: the first word picks the command, wxCmdLineParser reads the rest.
#pragma once

#include <vector>

#include <wx/cmdline.h>
#include <wx/string.h>

// The words after the program name, each taken as UTF-8 (as terminals send them) or, when a
// word is not valid UTF-8, one character per byte.
std::vector<wxString> ArgumentWords(int argc, char** argv);

enum class ParseOutcome {
    Parsed,   // the arguments fit the command
    Help,     // -h/--help was given
    Invalid   // the parser has said what is wrong
};

// Parses `words` (the command name first, then its arguments) against `desc`.
ParseOutcome ParseCommand(wxCmdLineParser& parser, const wxCmdLineEntryDesc* desc,
                          const std::vector<wxString>& words);

// The exit status for a parse that did not succeed: the usage on stdout and 0 for help, the
// usage on stderr and 2 for a usage error.
int UsageExit(ParseOutcome outcome);

// A usage error found after parsing (e.g. a bad --media value): the message, the usage, 2.
int UsageError(const wxString& message);
