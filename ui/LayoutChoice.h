// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's layout choice, beside the media type: the game as part files listed in ul.cfg,
// or as one image file in the loader's DVD/ or CD/ folder. Read from the chosen item's place,
// never from its text, which is translated.
#pragma once

#include "GameLayout.h"

class wxChoice;
class wxSizer;
class wxStaticText;
class wxWindow;

// A box of its own, under the media type's and as wide as its row: the label "Layout :" and the
// choice, split chosen, laid out as the media's are.
wxSizer* MakeLayoutBox(wxWindow& parent, wxStaticText*& label, wxChoice*& choice);

GameLayout ChosenLayout(const wxChoice& choice);
void ChooseLayout(wxChoice& choice, GameLayout layout);
