// SPDX-License-Identifier: GPL-3.0-or-later
// A choice whose items stand for values by their place, never by their text (which may be
// translated, or be a name that must not be): the value chosen, and the item of a value.
#pragma once

#include <cstddef>

#include <wx/choice.h>

// The chosen item's value; should none be chosen, the first item's.
template <typename Value, std::size_t Count>
Value ChosenItem(const wxChoice& choice, const Value (&items)[Count])
{
    const int index = choice.GetSelection();
    return index > 0 && index < static_cast<int>(Count) ? items[index] : items[0];
}

template <typename Value, std::size_t Count>
void ChooseItem(wxChoice& choice, const Value (&items)[Count], Value value)
{
    for (std::size_t index = 0; index < Count; ++index)
        if (items[index] == value)
            choice.SetSelection(static_cast<int>(index));
}
