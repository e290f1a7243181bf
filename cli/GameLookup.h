// Finding the record a typed name means.
#pragma once

#include <cstddef>
#include <optional>

#include <wx/string.h>

#include "GameList.h"
#include "zandrelProcess.h"

// The first record whose Name bytes are the typed name's UTF-8 bytes (a game added by zandrel,
// whose name was typed the same way); failing that, the first whose Name reads as the typed
// text one character per byte (what `list` shows, for names written by other tools).
std::optional<std::size_t> FindGameIndex(const GameList& list, const wxString& typedName);

// The name as the store matches it: the record's Name bytes, one character per byte.
wxString StoreName(const GameEntry& entry);

// "no game named "NAME" in FOLDER"
wxString NoGameText(const wxString& typedName, const wxString& folder);

// Checks the folder, loads its list into `process` and finds the record `typedName` means; on
// failure reports the one line (the folder's problem, or "no game named ...") and returns null.
const GameEntry* OpenNamedGame(zandrelProcess& process, const wxString& folder,
                               const wxString& typedName);
