// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutChoice.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "IndexedChoice.h"

namespace {

// The items, in their order on the choice.
constexpr GameLayout ChoiceItems[] = {GameLayout::Split, GameLayout::IsoFile};

wxString ItemText(GameLayout layout)
{
    return layout == GameLayout::IsoFile ? _("ISO file (DVD/ or CD/)") : _("Split parts (ul.cfg)");
}

} // namespace

// Hands back three things: the sizer, for the caller to place, and through the references the
// label and the choice, both children of `parent`.
wxSizer* MakeLayoutBox(wxWindow& parent, wxStaticText*& label, wxChoice*& choice)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, &parent, wxEmptyString);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(&parent, wxID_ANY, _("Layout :"), wxDefaultPosition, wxDefaultSize,
                             0, wxT("ID_STATICTEXT_LAYOUT"));
    row->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    choice = new wxChoice(&parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, wxT("ID_CHOICE_LAYOUT"));
    // Appended in the array's order, since ChosenLayout and ChooseLayout take an item's place on
    // the choice as its index in ChoiceItems.
    for (const GameLayout layout : ChoiceItems)
        choice->Append(ItemText(layout));
    // Only once the items are there: an empty choice has none to select.
    ChooseLayout(*choice, GameLayout::Split);
    row->Add(choice, 3, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Row and spacer have equal proportions, so the row gets half the width, shared 1 to 3 between
    // label and choice.
    box->Add(row, 1, wxEXPAND, 5);
    // The game name's half of the row above stays empty here.
    box->AddStretchSpacer(1);
    return box;
}

GameLayout ChosenLayout(const wxChoice& choice)
{
    // With nothing chosen the selection is -1, which reads as the first item, Split.
    return ChosenItem(choice, ChoiceItems);
}

void ChooseLayout(wxChoice& choice, GameLayout layout)
{
    ChooseItem(choice, ChoiceItems, layout);
}
