// SPDX-License-Identifier: GPL-3.0-or-later
// The opening every change of one record of the list shares (a delete, a rename): the drive's
// lock, the list read again under it, the record found there, and what a recovery did said
// with the result.
#pragma once

#include <cstddef>
#include <functional>

#include <wx/string.h>

#include "FolderLock.h"
#include "GameList.h"
#include "ListChange.h"
#include "Outcome.h"
#include "RecordPick.h"

// What is done to current.Entries[index] once found; `current` is the list as it is now and
// holds the list as changed when the step is done.
using RecordStep =
    std::function<Outcome(ListChange& change, GameList& current, std::size_t index)>;

// NoMatch without a `current` list; otherwise `step` on the record `pick` means in `folder`'s
// list as it is under the lock (which `current` then holds), or why that record cannot be had.
Outcome ChangeRecord(GameList* current, const wxString& folder, const FolderLockWait& wait,
                     const RecordPick& pick, const RecordStep& step);
