// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutChoice.h"

#include <iterator>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// The items, in their order on the choice.
constexpr GameLayout ChoiceItems[] = {GameLayout::Split, GameLayout::IsoFile};

wxString ItemText(GameLayout layout)
{
    return layout == GameLayout::IsoFile ? _("ISO file (DVD/ or CD/)") : _("Split parts (ul.cfg)");
}

} // namespace

wxChoice* AddLayoutChoice(wxWindow& parent, wxSizer& row, wxStaticText*& label)
{
    label = new wxStaticText(&parent, wxID_ANY, _("Layout :"), wxDefaultPosition, wxDefaultSize,
                             0, wxT("ID_STATICTEXT_LAYOUT"));
    row.Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* choice = new wxChoice(&parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                0, wxDefaultValidator, wxT("ID_CHOICE_LAYOUT"));
    for (const GameLayout layout : ChoiceItems)
        choice->Append(ItemText(layout));
    ChooseLayout(*choice, GameLayout::Split);
    row.Add(choice, 3, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return choice;
}

// The choice always has an item chosen; should it have none, the first stands.
GameLayout ChosenLayout(const wxChoice& choice)
{
    const int index = choice.GetSelection();
    return index > 0 && index < static_cast<int>(std::size(ChoiceItems)) ? ChoiceItems[index]
                                                                         : ChoiceItems[0];
}

void ChooseLayout(wxChoice& choice, GameLayout layout)
{
    for (int index = 0; index < static_cast<int>(std::size(ChoiceItems)); ++index)
        if (ChoiceItems[index] == layout)
            choice.SetSelection(index);
}
