// A drive folder held open while a list of games is shown, so that every part file is looked
// up by its name inside it: the folder's path is resolved once, not again for every part.
#pragma once

#include <cstdint>
#include <optional>

#include <wx/string.h>

#include "GameEntry.h"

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

private:
    int fd_ = -1;
};
