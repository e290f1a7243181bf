// SPDX-License-Identifier: GPL-3.0-or-later
// What the grid was filled from: the list file's identity, size and modification time and the
// names in the drive folder (and in its DVD and CD folders). Two equal states show the same
// rows, so a change the drive reports that leaves both as they were needs no refill: a read,
// or this dialog's own write, which refills the grid itself.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include <wx/clntdata.h>
#include <wx/string.h>

#include "DriveGames.h"

struct DriveState {
    bool FolderThere = false;
    bool ListThere = false;
    dev_t ListDevice = 0;
    ino_t ListInode = 0;
    off_t ListSize = 0;
    long ListSeconds = 0;
    long ListNanoseconds = 0;
    std::vector<std::string> Names;  // "name", "DVD/name", "CD/name", sorted

    bool operator==(const DriveState& other) const;
    bool operator!=(const DriveState& other) const { return !(*this == other); }
};

// The state as it is now; the folder is opened and listed without following a link.
DriveState DriveStateOf(const wxString& folder);

// The state a grid was last filled from, and the games its rows show, kept on the grid itself.
class LoadedDriveState : public wxClientData {
public:
    LoadedDriveState(DriveState state, DriveGames games)
        : State(std::move(state)), Games(std::move(games))
    {
    }
    DriveState State;
    DriveGames Games;  // row i shows game i
};
