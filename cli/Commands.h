// The commands of zandrel-cli. Each takes the words of its command line, the command's own name
// first, and returns the exit status.
#pragma once

#include <vector>

#include <wx/string.h>

using CommandWords = std::vector<wxString>;

int RunListCommand(const CommandWords& words);
int RunAddCommand(const CommandWords& words);
int RunDeleteCommand(const CommandWords& words);
int RunRenameCommand(const CommandWords& words);
int RunCheckCommand(const CommandWords& words);
int RunExportCommand(const CommandWords& words);

// Picks the command named by the first word; handles --help, --version and unknown commands.
int RunCommandLine(const CommandWords& words);
