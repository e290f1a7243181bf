// Joining a game's parts back into the image they were cut from.
#pragma once

#include <wx/string.h>

#include "ByteCount.h"
#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"
#include "StopToken.h"

// Writes parts 00 .. Parts-1 of `entry`, files of `drive`, in order, into a new file `output`.
// Refuses to replace an existing file. Every part but the last must hold exactly 2^30 bytes and
// the last 1 to 2^30; the sizes are checked before the copy and again as each part is read.
// `stop` is looked at between blocks. Done, Stopped or Failed (Error names the file and the
// reason); on failure or stop the partly written output is removed. `count`, when given, is
// given the parts' total once they are checked, and each byte as it is written.
Outcome ExportGame(const DriveFolder& drive, const GameEntry& entry, const wxString& output,
                   const StopToken& stop, ByteCount* count = nullptr);
