// SPDX-License-Identifier: GPL-3.0-or-later
// What `zandrel-cli help COMMAND` prints: one command's line, what it does and its options, for
// a reader who wants one command explained rather than the list of all.
#pragma once

#include <wx/string.h>

#include "CommandLine.h"

wxString CommandHelpText(const Command& command);
