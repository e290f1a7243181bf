// SPDX-License-Identifier: GPL-3.0-or-later
// The part files of a game taking new names as one step with its record: every part gets its
// new name or none does. Where the file system gives a file a second name, each part gets its
// new name beside its old one first and loses the old one only once the record names the new,
// so that a crash at any moment leaves the game whole under one of its names (the other names
// are parts of no game, which `check` names). Elsewhere (FAT) the parts are renamed, and put
// back when one cannot be or the record cannot be written; a crash in between is finished by
// the next zandrel, from the intent file the rename writes first (ChangeIntent.h).
#pragma once

#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "Outcome.h"

struct PartMove {
    wxString From;  // file names in the folder
    wxString To;
};

class PartMoves {
public:
    PartMoves(const DriveFolder& folder, std::vector<PartMove> moves);

    PartMoves(const PartMoves&) = delete;
    PartMoves& operator=(const PartMoves&) = delete;

    // Gives every part its new name. On a failure nothing is left moved: the result says why,
    // and that nothing was renamed (or what could not be put back).
    Outcome Make();

    // Takes the new names back after Make succeeded (the record could not be written): the
    // text (a line break first) says that nothing was renamed, or what could not be put back.
    wxString Undo();

    // Once the record names the new names: the old ones go. Empty, or what stays.
    wxString Finish();

private:
    Outcome RenameAll();
    wxString TakeBack(std::size_t count, bool linked) const;

    const DriveFolder& Folder_;
    std::vector<PartMove> Moves_;
    bool Linked_ = false;  // the new names are second names of the parts, the old ones stay
};
