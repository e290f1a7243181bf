// SPDX-License-Identifier: GPL-3.0-or-later
// Which game of either layout a typed name means: a split game of ul.cfg, or an image file
// of DVD/ or CD/. Where both layouts hold the name, --layout picks one.
#pragma once

#include <memory>
#include <optional>

#include <wx/cmdline.h>
#include <wx/string.h>

#include "DriveGame.h"
#include "GameLayout.h"
#include "zandrelProcess.h"

// The layout a typed name was found in; for an image file, that file.
struct NamedGame {
    GameLayout Layout = GameLayout::Split;
    std::shared_ptr<const ImageFileEntry> Image;  // set for an image file only
};

// Reads --layout into `layout` (left empty without it); the usage error's text when its word
// names no layout, else empty.
wxString ReadPickLayout(const wxCmdLineParser& arguments, std::optional<GameLayout>& layout);

// Checks the folder, loads its list into `process` and finds the layout of the game `name`
// (with `bootId`, when not empty) in `layout`, or in either. A name only split games have is
// Split, left to the record's own lookup and its messages. On failure (the folder's problem,
// "no game named ...", a name of both layouts without --layout, several image files of the
// name) reports the one line and returns none.
std::optional<NamedGame> FindNamedGame(zandrelProcess& process, const wxString& folder,
                                       const wxString& name, const wxString& bootId,
                                       std::optional<GameLayout> layout);
