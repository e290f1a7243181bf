// SPDX-License-Identifier: GPL-3.0-or-later
// Export into a file the user picked, who may already have agreed to replace it: the image is
// written under a temporary name beside the target and renamed over it only once whole.
#pragma once

#include <wx/string.h>

#include "ByteCount.h"
#include "ExportSource.h"
#include "FolderLock.h"
#include "GameExport.h"
#include "Outcome.h"
#include "RecordPick.h"
#include "StopToken.h"

// The game `pick` means in the drive folder `folder`, opened as OpenForExport opens it for
// `target` (a target the drive would use is Refused), written by WriteExport into a new file of
// a unique name in `target`'s folder and renamed to `target` when the copy is whole: a stopped
// or failed export leaves nothing new and an existing target as it was. Done, Stopped,
// NotFound, Refused or Failed (Error names the target). `count`, when given, follows the copy.
Outcome ExportToTarget(const wxString& folder, const RecordPick& pick, const wxString& target,
                       const FolderLockWait& wait, const StopToken& stop,
                       ByteCount* count = nullptr);

// `write` into a temporary file beside `target`, renamed over it once whole; the messages
// name `target`. A stopped or failed write leaves nothing new and `target` as it was.
Outcome ReplaceWithWriter(const ExportSource& source, const wxString& target,
                          const StopToken& stop, ByteCount* count, ExportWriter write);
