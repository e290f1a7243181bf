// SPDX-License-Identifier: GPL-3.0-or-later
// A whole conversion without any window: for the command-line tool, tests and benchmarks.
#pragma once

#include <chrono>

#include <wx/string.h>

#include "ConversionReport.h"
#include "ReadingPause.h"
#include "GameLayout.h"
#include "GameMedia.h"

struct ConversionRequest {
    wxString IsoPath;     // the image to convert
    wxString FolderPath;  // the drive folder that receives the parts and holds ul.cfg
    wxString GameName;    // as typed; its UTF-8 bytes become the record's Name
    GameMedia Media = GameMedia::Dvd;
    GameLayout Layout = GameLayout::Split;  // part files are the only layout written so far
    // The wait after each check text: for a window that shows the texts; a run whose texts
    // nobody reads as they come (a terminal, a script) takes none.
    std::chrono::milliseconds TextPause = ReadingPause;
};

// Converts the image and registers the game in the folder's ul.cfg. Blocks until the run has
// ended; all reports are delivered on the calling thread (see ConversionReport.h).
// True when the game is on the drive and in ul.cfg. False after a Failure report, or, without
// one, when the run was stopped through StopRequested; either way no part file of this run and
// no change to ul.cfg is left behind.
bool RunConversion(const ConversionRequest& request, ConversionReport& report);
