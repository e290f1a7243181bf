// SPDX-License-Identifier: GPL-3.0-or-later
// One change of a drive's list (a delete, a rename): the drive folder held open, the drive's
// lock taken, and ul.cfg read again under it, so that the change applies to the list as it is
// now and not as it was when it was shown, and no other zandrel's change is lost. Every file
// the change touches goes through Parts().Folder(); the lock goes with the object.
#pragma once

#include <vector>

#include <wx/string.h>

#include "FolderLock.h"
#include "GameList.h"
#include "Outcome.h"
#include "PartFiles.h"
#include "RecordPick.h"

class ListChange {
public:
    // Opens the folder, waits for its lock as `wait` says, finishes a change that another
    // zandrel left cut short (refusing to begin when it cannot) and reads its list.
    ListChange(const wxString& folder, const FolderLockWait& wait);

    ListChange(const ListChange&) = delete;
    ListChange& operator=(const ListChange&) = delete;

    // Done, or why the change cannot begin (Stopped when the wait was stopped); nothing has
    // changed then.
    const Outcome& Begun() const { return Begun_; }

    // Begins the change of the record `pick` means in the list as it is now, which `current`
    // then holds: its index, or why not (NoMatch when the list no longer has it, Refused when a
    // name fits several games).
    Outcome FindRecord(GameList& current, const RecordPick& pick, std::size_t& index) const;

    // The list as it is now: Valid as a loaded list is (a missing or empty file is not).
    const GameList& List() const { return List_; }
    PartFolder& Parts() { return Parts_; }
    const DriveFolder& Folder() const { return Parts_.Folder(); }

    // Rewrites ul.cfg (org.ul.cfg the former one) to hold `entries`. Done (perhaps with a
    // warning) when ul.cfg holds them afterwards, whatever failed on the way; a failure
    // leaves ul.cfg as it was.
    Outcome Write(const std::vector<GameEntry>& entries) const;

    // The result with what the recovery of a change cut short did said first: in its
    // Warning when done, in its Error when refused or failed.
    Outcome Noted(Outcome result) const;

private:
    Outcome ReadList();

    PartFolder Parts_;
    FolderLock Lock_;
    GameList List_;
    Outcome Begun_;
    wxString Notice_;
};
