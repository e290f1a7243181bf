// A drive folder held open while a list of games is shown, so that every part file is looked
// up by its name inside it: the folder's path is resolved once, not again for every part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "GameEntry.h"
#include "GameParts.h"

class PartFolder {
public:
    // A folder that cannot be opened leaves every game's size unknown.
    explicit PartFolder(const wxString& folder);
    ~PartFolder();

    PartFolder(const PartFolder&) = delete;
    PartFolder& operator=(const PartFolder&) = delete;

    // Total size of parts 00 .. Parts-1 (upper-case hex indexes, as the conversion names them),
    // regular files only and never through a link; nothing when a part is missing, Parts is 0,
    // the boot id is unusable or the total is 0.
    std::optional<std::uint64_t> GameSizeTotal(const GameEntry& entry) const;

    // The grid's Size text: human-readable total, or "Corrupted".
    wxString GameSizeText(const GameEntry& entry) const;

    // FindGameParts for one game of the list. The folder's names are read once, at the first
    // call, and every later game is matched against them, not against a new reading.
    std::vector<PartFile> GameParts(const GameEntry& entry, int* listError = nullptr);

    // Every regular file whose name starts with `prefix` (file-name bytes, a literal prefix),
    // sorted by name, from the same one reading of the folder.
    std::vector<PartFile> FilesStartingWith(const std::string& prefix, int* listError = nullptr);

private:
    struct Names {
        std::vector<std::string> Sorted;  // file-name bytes, byte order
        int Error = 0;                    // errno of a folder that could not be read
    };
    const Names& FolderNames();

    wxString folder_;
    int fd_ = -1;        // O_PATH: for lookups inside the folder only
    int openError_ = 0;  // errno of the open; 0 also when the path has no file-name bytes
    std::optional<Names> names_;
};
