// SPDX-License-Identifier: GPL-3.0-or-later
// The model behind the main dialog: owns the loaded list and carries the storage operations.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "FolderLock.h"
#include "GameLayout.h"
#include "GameList.h"
#include "Outcome.h"
#include "RecordPick.h"

class wxWindow;
struct ListFileRead;

class zandrelProcess {
public:
    zandrelProcess() = default;
    virtual ~zandrelProcess() = default;

    zandrelProcess(const zandrelProcess&) = delete;
    zandrelProcess& operator=(const zandrelProcess&) = delete;

    // Reads folder/ul.cfg into a fresh list; the pointer is good until the next load. `read`,
    // when given, receives what reading the file found: why a list is not Valid.
    GameList* LoadGameList(const wxString& folder, ListFileRead* read = nullptr);

    // Both changes below take the drive's lock and read ul.cfg again under it: the record is
    // looked up in the list as it is now, and CurrentList becomes that list as changed (or as
    // found, when nothing changed). A warning of a change that was made is in the Warning.

    // Removes the record `pick` means from ul.cfg, then its part files.
    Outcome DeleteGame(const RecordPick& pick, wxString folder);
    // The one game named `name` (Refused when several are).
    Outcome DeleteGame(wxString name, wxString folder);

    // Gives the record `pick` means the new name and its part files the new names, all of it
    // or none of it. Refused when another game of the drive has the new name already.
    Outcome RenameGame(const RecordPick& pick, wxString newName, wxString folder);
    Outcome RenameGame(wxString oldName, wxString newName, wxString folder);

    std::uint32_t GameNameCrc(const char* name) const;

    // Runs a whole conversion under a progress dialog (defined by the GUI program); `layout`
    // says whether the game becomes part files or one image file.
    bool ConvertIso(wxWindow* parent, wxString isoPath, wxString folder, wxString gameName,
                    wxString mediaType, GameLayout layout = GameLayout::Split);

    std::unique_ptr<GameList> CurrentList;

    // How DeleteGame and RenameGame wait for the lock another zandrel holds.
    FolderLockWait LockWait;
};
