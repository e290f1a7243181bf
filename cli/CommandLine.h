// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zandrel-cli: the words it is given, the commands they name, how each is
// parsed, and the exit statuses scripts rely on.
#pragma once

#include <vector>

#include <wx/cmdline.h>
#include <wx/string.h>

constexpr int ExitSuccess = 0;  // the operation did what was asked
constexpr int ExitFailed = 1;   // the operation failed; one line on stderr says why
constexpr int ExitUsage = 2;    // the command line was wrong; the usage follows on stderr

// A run stopped by a signal ends with 128 + the signal's number, as shells report it.
constexpr int ExitForSignal(int signalNumber) { return 128 + signalNumber; }

using CommandWords = std::vector<wxString>;

// The words after the program name, from the process's own argv: each is UTF-8 (as terminals
// send it), and a byte that is not UTF-8 is kept as a character of its own, so that a path
// reaches the system as the very bytes given. KeepFileNameBytes() must have run first.
CommandWords ArgumentWords(int argc, char** argv);

// One command of zandrel-cli.
struct Command {
    const wxChar* Name;
    const wxChar* Usage;                       // its arguments, as the usage lists them
    std::vector<wxCmdLineEntryDesc> Options;   // its options and parameters, in order; every
                                               // command also takes -h/--help
    int (*Run)(const wxCmdLineParser& arguments);  // the exit status, once the arguments fit
};

// Picks the command named by the first word and parses the words (the command's name first)
// against its options: -h/--help prints the command's help on stdout (0), arguments that do
// not fit print what is wrong and the command's usage on stderr (2), otherwise it runs.
// Handles --help, --version and unknown commands.
int RunCommandLine(const CommandWords& words);

// A usage error (e.g. a bad --media value): the message, the usage of the command being run
// (of all commands before one is picked), 2.
int UsageError(const wxString& message);
