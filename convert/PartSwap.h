// SPDX-License-Identifier: GPL-3.0-or-later
// The new parts of a game taking the place of its old ones as one step that can be taken back.
// Every old part is first kept under its ".old" name, part 00 first; then every new part but
// part 00 is renamed to its final name; the caller rewrites the record, and only then does the
// new part 00 take its name, and the kept parts go. So from the first rename to the last the
// game has no part 00: no record ever finds a whole set of parts made of two images, and the
// intent file the caller writes first (ChangeIntent.h) has the next zandrel finish a swap a
// crash interrupts, or undo it. A failure on the way (and the swap's end before Commit) puts
// every old part back and the new ones beside again.
#pragma once

#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "Outcome.h"

class PartSwap {
public:
    // `written` are the new parts (beside), `finalNames` their names once in place, `oldNames`
    // every file of the game's part names there now, also those the new game has no part for.
    PartSwap(const DriveFolder& drive, std::vector<wxString> written,
             std::vector<wxString> finalNames, std::vector<wxString> oldNames);
    ~PartSwap();
    PartSwap(const PartSwap&) = delete;
    PartSwap& operator=(const PartSwap&) = delete;

    // Keeps the old parts and moves the new ones but part 00 into place; on a failure undoes
    // what it did and names the file that could not be renamed.
    Outcome Prepare();
    // Once the record names the new game: moves the new part 00 into place. On a failure it
    // undoes the whole swap; the caller puts the record back.
    Outcome Complete();
    // Puts back what Prepare and Complete did: the new parts beside again, the old ones in place.
    void Undo();
    // The record now names the new parts: the kept old ones go.
    void Commit();

private:
    Outcome Renamed(const wxString& from, const wxString& to, int error) const;
    // Moves the new parts into place from the highest index down to `lowest`.
    Outcome MoveNewDownTo(std::size_t lowest);

    const DriveFolder& Drive_;
    const std::vector<wxString> Written_;
    const std::vector<wxString> Final_;
    const std::vector<wxString> Old_;
    std::size_t OldKept_ = 0;  // old parts under their ".old" name, in order
    std::vector<bool> NewMoved_;  // by index: the new part is under its final name
};

// Every file of the folder named like a part of `stem` (indexes 00 .. the most a game holds),
// whatever it is: a link or a folder in the way is moved aside like a part, never followed.
std::vector<wxString> ExistingPartNames(const DriveFolder& drive, const wxString& stem);
