// SPDX-License-Identifier: GPL-3.0-or-later
// Which record of a drive's list a change is for, found again in the list as it is read under
// the drive's lock: a grid row names its record by position and bytes, so that two games of one
// name stay apart; a typed name (with a boot id to tell such games apart) names the one game
// that has it, never "the first of that name".
#pragma once

#include <cstddef>
#include <optional>

#include <wx/string.h>

#include "GameEntry.h"
#include "GameList.h"
#include "Outcome.h"

class RecordPick {
public:
    // The record shown at `index` of the list the rows were filled from, as it was then.
    static RecordPick Row(std::size_t index, const GameEntry& shown);
    // The game a typed name means; `bootId`, when not empty, must be its boot id too.
    static RecordPick Named(const wxString& name, const wxString& bootId = wxString());

    // The record's index in `entries`; NotFound when no record is the one meant any more,
    // Refused (naming the boot ids) when a name fits several games.
    Outcome Find(const std::vector<GameEntry>& entries, std::size_t& index) const;

    // The name the user knows the game by, for messages.
    wxString ShownName() const;

private:
    std::optional<std::size_t> FindRow(const std::vector<GameEntry>& entries) const;

    std::optional<std::size_t> Index_;
    GameEntry Shown_{};
    wxString Name_;
    wxString BootId_;
};
