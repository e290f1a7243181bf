// Finding a game's part files in the drive folder without ever leaving it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"

struct PartFile {
    wxString Name;        // file name inside the folder
    wxString Path;        // folder + separator + Name
    std::uint64_t Size = 0;
};

// The stem "ul.<crc>.<boot id>." of a record's part files, or nothing when its boot id cannot
// name a file in the folder.
std::optional<wxString> RecordPartStem(const GameEntry& entry);

// Every regular file of the folder whose name starts with the record's stem (a literal prefix,
// never a wildcard), sorted by name. Empty when the stem is unusable. When `listError` is given
// it receives the errno of a folder that could not be read, 0 otherwise.
std::vector<PartFile> FindGameParts(const wxString& folder, const GameEntry& entry,
                                    int* listError = nullptr);

// One game's PartFolder::GameSizeTotal and GameSizeText, the folder opened for it alone; a list
// of games shares one PartFolder instead.
std::optional<std::uint64_t> GameSizeTotal(const wxString& folder, const GameEntry& entry);
wxString GameSizeText(const wxString& folder, const GameEntry& entry);
