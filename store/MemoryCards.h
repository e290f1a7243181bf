// SPDX-License-Identifier: GPL-3.0-or-later
// The memory-card images the loader emulates (VMC/*.bin): each must lie in one piece on the
// drive, even for the loader's betas that take fragmented games.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class DriveReader;

constexpr char CardFolder[] = "VMC";  // in the drive folder

struct MemoryCard {
    std::string Name;     // in VMC/
    unsigned Runs = 0;
    wxString Problem;     // why the loader cannot use it; "" when it can
};

// Every VMC/*.bin of the folder, as the drive's own tables place it; none without a VMC/.
std::vector<MemoryCard> CheckMemoryCards(DriveReader& reader);

// Their report, a heading and one line per card that is not in one piece, each line ended;
// "" when every card is whole.
wxString MemoryCardsText(const std::vector<MemoryCard>& cards);
