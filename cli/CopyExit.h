// SPDX-License-Identifier: GPL-3.0-or-later
// How a command that copies a game (export, move) ends: its line when done, its own words for a
// stop, the missing game named, or the reason.
#pragma once

#include <wx/string.h>

#include "Outcome.h"

// Prints `done` (on Done), `stopped` (on Stopped, exiting as the signal asks) or why not, for
// the game `typedName` of `folder`; returns the exit status.
int CopyExit(const Outcome& result, const wxString& done, const wxString& stopped,
             const wxString& typedName, const wxString& folder);
