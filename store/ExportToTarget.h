// Export into a file the user picked, who may already have agreed to replace it: the image is
// written under a temporary name beside the target and renamed over it only once whole.
#pragma once

#include <wx/string.h>

#include "ByteCount.h"
#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"
#include "StopToken.h"

// ExportGame into a new file of a unique name in `target`'s folder, renamed to `target` when
// the copy is whole: a stopped or failed export leaves nothing new and an existing target as it
// was. A target that is one of the game's parts or the drive's list file (the same file, also
// through a link) is Refused. Done, Stopped, Refused or Failed (Error names the target).
// `count`, when given, follows the copy as ExportGame's does.
Outcome ExportToTarget(const DriveFolder& drive, const GameEntry& entry, const wxString& target,
                       const StopToken& stop, ByteCount* count = nullptr);
