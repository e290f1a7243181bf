// SPDX-License-Identifier: GPL-3.0-or-later
// add's --layout split|iso and --naming id|title: where the game goes and, for an image file,
// which of the loader's naming styles its name takes.
#pragma once

#include <optional>

#include <wx/cmdline.h>
#include <wx/string.h>

#include "RunConversion.h"

// Sets the request's Layout and Naming from the options; the usage error's text when they do
// not fit (a word neither names, --naming without --layout iso), else empty.
wxString ReadLayoutOptions(const wxCmdLineParser& arguments, ConversionRequest& request);

// "split" and "iso", as the command line spells the layouts (and the styles: IsoNamingNamed);
// none for any other word.
std::optional<GameLayout> LayoutNamed(const wxString& word);

// The usage error of a --layout word that names no layout.
wxString LayoutWordProblem(const wxString& word);
