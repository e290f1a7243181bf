// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's media choice. Its items are the media's names, "DVD" then "CD", shown as the
// loader names them in every language; the media is read from the chosen item's place, never
// from its text.
#pragma once

#include "GameMedia.h"

class wxChoice;

// Gives an empty choice its two items, DVD chosen.
void FillMediaChoice(wxChoice& choice);

GameMedia ChosenMedia(const wxChoice& choice);
void ChooseMedia(wxChoice& choice, GameMedia media);
