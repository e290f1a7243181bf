// SPDX-License-Identifier: GPL-3.0-or-later
// What zandrel-cli says about itself.
#pragma once

#include <wx/string.h>

struct Command;

// Every command of the command table with its arguments, and a line on the exit statuses.
wxString UsageText();

// "Usage: zandrel-cli add FOLDER IMAGE ...", with its line break.
wxString CommandUsageLine(const Command& command);

// One command's usage line and where its help is, for a usage error of that command.
wxString CommandUsageText(const Command& command);
