// SPDX-License-Identifier: GPL-3.0-or-later
// Several images added one after the other under one "Processing ISO file" dialog: one game at
// a time, so that each game's parts lie unfragmented. A failure is noted and the next image
// follows; the abort button stops the game being written (its parts are removed) and the queue,
// asking first once that game's copy has run long.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "GameLayout.h"
#include "GameMedia.h"

class wxWindow;

struct QueuedImage {
    wxString Path;
    wxString GameName;
    GameMedia Media = GameMedia::Dvd;
    GameLayout Layout = GameLayout::Split;
};

struct QueueResult {
    std::vector<wxString> Added;     // game names, in order
    std::vector<wxString> Failed;    // "name: reason", in order
    std::vector<wxString> NotTried;  // game names left when the queue was stopped
};

// `added` is called after each game that was added, while the queue goes on.
QueueResult RunConversionQueue(wxWindow* parent, const wxString& folder,
                               const std::vector<QueuedImage>& images,
                               const std::function<void()>& added = {});

// Its closing box's caption: "Error" only where an image failed; a stop was the user's wish.
wxString QueueResultCaption(const QueueResult& result);

// The one box the queue ends with: what was added, what failed and why, what was not tried.
wxString QueueResultText(const QueueResult& result);
