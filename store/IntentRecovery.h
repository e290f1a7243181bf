// SPDX-License-Identifier: GPL-3.0-or-later
// The change an intent file describes (ChangeIntent.h), finished or undone so that its game
// ends whole under one of its names: a rename is finished (the parts still under the old name
// move, then the record), a delete is finished (the record goes first, so the rest of the
// parts go), an add is finished when every new part is there (beside or in place) and undone
// otherwise (the new parts beside again, the old ones back from ".old", the old record back).
// Every step looks at the folder first, so a recovery cut short is taken up again by the next.
// Only a holder of the drive's lock acts on an intent file.
#pragma once

#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"

struct RecoveryReport {
    wxString Notice;   // what was finished or undone, said once; empty when nothing was
    wxString Problem;  // why the folder's intent file was left as it is; empty when none is

    bool Ok() const { return Problem.empty(); }
};

// Under the drive's lock, which the caller holds: acts on the folder's intent file, if any,
// and removes it once the change is whole.
RecoveryReport RecoverChange(const DriveFolder& folder);

// Without waiting: in a folder that can be written whose lock no other zandrel holds, the lock
// is taken for RecoverChange. Otherwise the intent file is left alone and nothing is said.
RecoveryReport RecoverIfFree(const DriveFolder& folder);

// What a change of the list says when the folder holds an intent file it cannot act on.
wxString UnfinishedChangeRefusal(const DriveFolder& folder, const wxString& problem);

// For `check`: the intent file still in the folder and why it was not acted on; empty when
// there is none.
wxString IntentFileProblem(const DriveFolder& folder);
// The same as a list of none or one.
std::vector<wxString> UnfinishedChanges(const DriveFolder& folder);
