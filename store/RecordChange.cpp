// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordChange.h"

Outcome ChangeRecord(GameList* current, const wxString& folder, const FolderLockWait& wait,
                     const RecordPick& pick, const RecordStep& step)
{
    if (!current)
        return Outcome::NoMatch();
    ListChange change(folder, wait);
    std::size_t index = 0;
    // FindRecord must succeed before `index` means anything to the step. Both outcomes pass
    // through Noted, so a recovery is told even when the record is not found.
    const Outcome found = change.FindRecord(*current, pick, index);
    if (!found.Ok())
        return change.Noted(found);
    return change.Noted(step(change, *current, index));
}
