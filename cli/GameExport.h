// Joining a game's parts back into the image they were cut from.
#pragma once

#include <functional>

#include <wx/string.h>

#include "GameEntry.h"

struct ExportOutcome {
    enum class Kind { Done, Failed, Stopped };
    Kind Result = Kind::Done;
    wxString Error;  // for Failed: the file concerned and the reason
};

// Writes parts 00 .. Parts-1 of `entry`, in order, into a new file `output`. Refuses to replace
// an existing file. Every part but the last must hold exactly 2^30 bytes and the last 1 to 2^30;
// the sizes are checked before the copy and again as each part is read. `stop` is asked between
// blocks. On failure or stop the partly written output is removed.
ExportOutcome ExportGame(const wxString& folder, const GameEntry& entry, const wxString& output,
                         const std::function<bool()>& stop);
