// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPick.h"

#include <cstring>
#include <vector>

#include <wx/translation.h>

#include "Quoted.h"
#include "Text.h"

namespace {

bool SameRecord(const GameEntry& a, const GameEntry& b)
{
    return std::memcmp(&a, &b, sizeof(GameEntry)) == 0;
}

// The entries a name means: those of its very bytes, or, when none has them, those that show
// as it (a Latin-1 name another tool wrote). Exact bytes first, as a single lookup does.
std::vector<std::size_t> NamedEntries(const std::vector<GameEntry>& entries,
                                      const wxString& name, const wxString& bootId)
{
    const std::string bytes = TextToUtf8(name);
    std::vector<std::size_t> exact, shown;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!bootId.empty() && BootIdText(entries[i]) != bootId)
            continue;
        if (NameBytes(entries[i]) == bytes)
            exact.push_back(i);
        else if (NameText(entries[i]) == name)
            shown.push_back(i);
    }
    return exact.empty() ? shown : exact;
}

wxString BootIdsOf(const std::vector<GameEntry>& entries, const std::vector<std::size_t>& found)
{
    wxString ids;
    for (const std::size_t i : found)
        ids += (ids.empty() ? wxT("") : wxT(", ")) + VisibleText(BootIdText(entries[i]));
    return ids;
}

} // namespace

RecordPick RecordPick::Row(std::size_t index, const GameEntry& shown)
{
    RecordPick pick;
    pick.Index_ = index;
    pick.Shown_ = shown;
    pick.Name_ = NameText(shown);
    return pick;
}

RecordPick RecordPick::Named(const wxString& name, const wxString& bootId)
{
    RecordPick pick;
    pick.Name_ = name;
    pick.BootId_ = bootId;
    return pick;
}

wxString RecordPick::ShownName() const
{
    return Name_;
}

// The row's record where it was shown, or, when another change moved it, the one record of
// the very same bytes; never a record that only shares its name.
std::optional<std::size_t> RecordPick::FindRow(const std::vector<GameEntry>& entries) const
{
    if (*Index_ < entries.size() && SameRecord(entries[*Index_], Shown_))
        return Index_;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (SameRecord(entries[i], Shown_)) {
            if (found)
                return std::nullopt;
            found = i;
        }
    return found;
}

Outcome RecordPick::Find(const std::vector<GameEntry>& entries, std::size_t& index) const
{
    if (Index_) {
        const auto row = FindRow(entries);
        if (!row)
            return Outcome::NoMatch();
        index = *row;
        return Outcome::Success();
    }
    const std::vector<std::size_t> found = NamedEntries(entries, Name_, BootId_);
    if (found.empty())
        return Outcome::NoMatch();
    if (found.size() > 1)
        return Outcome::Refusal(wxString::Format(
            _("Several games are named %s; their boot ids: %s."), Quoted(Name_),
            BootIdsOf(entries, found)));
    index = found.front();
    return Outcome::Success();
}
