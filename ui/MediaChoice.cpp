// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaChoice.h"

#include <iterator>

#include <wx/choice.h>

namespace {

// The items, in their order on the choice.
constexpr GameMedia ChoiceItems[] = {GameMedia::Dvd, GameMedia::Cd};

} // namespace

void FillMediaChoice(wxChoice& choice)
{
    for (const GameMedia media : ChoiceItems)
        choice.Append(MediaName(media));
    ChooseMedia(choice, GameMedia::Dvd);
}

// The choice always has an item chosen; should it have none, the first stands.
GameMedia ChosenMedia(const wxChoice& choice)
{
    const int index = choice.GetSelection();
    return index > 0 && index < static_cast<int>(std::size(ChoiceItems)) ? ChoiceItems[index]
                                                                         : ChoiceItems[0];
}

void ChooseMedia(wxChoice& choice, GameMedia media)
{
    for (int index = 0; index < static_cast<int>(std::size(ChoiceItems)); ++index)
        if (ChoiceItems[index] == media)
            choice.SetSelection(index);
}
