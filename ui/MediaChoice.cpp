// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaChoice.h"

#include <wx/choice.h>

#include "IndexedChoice.h"

namespace {

// The items, in their order on the choice.
constexpr GameMedia ChoiceItems[] = {GameMedia::Dvd, GameMedia::Cd};

} // namespace

void FillMediaChoice(wxChoice& choice)
{
    // The choice must be empty at the start: items already there would shift these from their
    // places in ChoiceItems.
    for (const GameMedia media : ChoiceItems)
        choice.Append(MediaName(media));
    ChooseMedia(choice, GameMedia::Dvd);
}

GameMedia ChosenMedia(const wxChoice& choice)
{
    // With nothing chosen this gives the first item, Dvd.
    return ChosenItem(choice, ChoiceItems);
}

void ChooseMedia(wxChoice& choice, GameMedia media)
{
    ChooseItem(choice, ChoiceItems, media);
}
