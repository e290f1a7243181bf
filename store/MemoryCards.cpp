// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryCards.h"

#include <wx/translation.h>

#include "DriveReader.h"
#include "Quoted.h"
#include "VolumeNames.h"

namespace {

bool IsCardName(const std::string& name)
{
    // The length must exceed 4, so a bare ".bin" is no card and substr never starts before the
    // name.
    return name.size() > 4 && SameVolumeName(name.substr(name.size() - 4), ".bin");
}

} // namespace

std::vector<MemoryCard> CheckMemoryCards(DriveReader& reader)
{
    std::vector<MemoryCard> cards;
    VolumeResult<std::vector<VolumeEntry>> entries = reader.List(std::string(CardFolder));
    if (!entries.Ok())
        return cards;  // no VMC/ (or not a folder): no cards
    for (const VolumeEntry& entry : entries.Value()) {
        if (entry.IsFolder || !IsCardName(entry.Name))
            continue;
        MemoryCard card;
        card.Name = entry.Name;
        VolumeResult<std::vector<ClusterRun>> runs = reader.RunsOf(std::string(CardFolder) + "/" + entry.Name);
        // A card whose runs cannot be read stays in the result with Runs 0 and the reader's
        // reason, and the check goes on to the next. Otherwise the condition below stores the
        // count as it tests it: 1 run leaves Problem empty, 3 runs fill it.
        if (!runs.Ok())
            card.Problem = wxString::FromUTF8(runs.Error().Reason);
        else if ((card.Runs = static_cast<unsigned>(runs.Value().size())) > 1)
            card.Problem = wxString::Format(
                _("in %u pieces; the loader's card emulation needs it in one: copy it off the "
                  "drive and back"),
                card.Runs);
        cards.push_back(std::move(card));
    }
    return cards;
}

wxString MemoryCardsText(const std::vector<MemoryCard>& cards)
{
    wxString text;
    for (const MemoryCard& card : cards)
        if (!card.Problem.empty())
            text += wxT("  ") + Quoted(wxString::FromUTF8(card.Name)) + wxT(": ") + card.Problem + wxT("\n");
    // The heading is added last, so an empty text still means that no card had a problem.
    return text.empty() ? text : _("Memory cards in VMC/ the loader cannot use:") + wxT("\n") + text;
}
