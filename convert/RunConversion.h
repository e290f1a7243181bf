// SPDX-License-Identifier: GPL-3.0-or-later
// A whole conversion without any window: for the command-line tool, tests and benchmarks.
#pragma once

#include <chrono>

#include <wx/string.h>

#include "ConversionReport.h"
#include "ReadingPause.h"
#include "GameLayout.h"
#include "GameMedia.h"
#include "IsoFileName.h"

struct ConversionRequest {
    wxString IsoPath;     // the image to convert
    wxString FolderPath;  // the drive folder that receives the parts and holds ul.cfg
    wxString GameName;    // as typed; its UTF-8 bytes become the record's Name
    GameMedia Media = GameMedia::Dvd;
    // Part files listed in ul.cfg, or one plain image file in the media's image folder.
    GameLayout Layout = GameLayout::Split;
    IsoNaming Naming = IsoNaming::Id;  // the image file's name; unused for part files
    // The wait after each check text: for a window that shows the texts; a run whose texts
    // nobody reads as they come (a terminal, a script) takes none.
    std::chrono::milliseconds TextPause = ReadingPause;
};

// Converts the image and registers the game in the folder's ul.cfg. Blocks until the run has
// ended; all reports are delivered on the calling thread (see ConversionReport.h).
// True when the game is on the drive and in ul.cfg (or, for the image-file layout, its file in
// the image folder). False after a Failure report, or, without one, when the run was stopped
// through StopRequested; either way no file of this run and no change to ul.cfg is left behind.
bool RunConversion(const ConversionRequest& request, ConversionReport& report);
