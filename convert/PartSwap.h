// The new parts of a game taking the place of its old ones as one step that can be taken back:
// every old part is first kept under its ".old" name, then every new part is renamed to its
// final name; only once the record is rewritten do the kept parts go. A failure on the way
// (and the swap's end before Commit) puts every old part back and the new ones beside again.
// A crash in between leaves the kept parts, which `check` names, and a game that lacks parts
// rather than one whose parts come from two images.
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

    // Keeps the old parts and moves the new ones into place; on a failure undoes what it did
    // and names the file that could not be renamed.
    Outcome Apply();
    // Puts back what Apply did: the new parts beside again, the old ones in place.
    void Undo();
    // The record now names the new parts: the kept old ones go.
    void Commit();

private:
    Outcome Renamed(const wxString& from, const wxString& to, int error) const;

    const DriveFolder& Drive_;
    const std::vector<wxString> Written_;
    const std::vector<wxString> Final_;
    const std::vector<wxString> Old_;
    std::size_t OldKept_ = 0;  // old parts under their ".old" name, in order
    std::size_t NewMoved_ = 0; // new parts under their final name, in order
};

// Every file of the folder named like a part of `stem` (indexes 00 .. the most a game holds),
// whatever it is: a link or a folder in the way is moved aside like a part, never followed.
std::vector<wxString> ExistingPartNames(const DriveFolder& drive, const wxString& stem);
