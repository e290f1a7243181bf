// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a game kept as an image file in one of the drive's image folders, by the
// file's kind: an ISO file copied as it is, a ZSO decoded to the plain image it holds.
#pragma once

#include <string>

#include <wx/string.h>

#include "ByteCount.h"
#include "ExportSource.h"
#include "FolderLock.h"
#include "GameExport.h"
#include "Outcome.h"
#include "StopToken.h"

// How an image file ends in the target the user named. `replace`: the user agreed to replace
// the target, which is then written beside it and renamed over it once whole; otherwise an
// existing target is refused. Both stop between blocks and leave nothing new when stopped.
enum class ExportTargetRule { RefuseExisting, Replace };

// The writer for the image file named `file`: its bytes as they are, or for a ".zso" (in any
// case) its decoded plain image.
ExportWriter ImageFileWriter(const std::string& file, ExportTargetRule rule);

// The one file of `source`, a ZSO, decoded into a new file `output` (refusing an existing
// one). `count`, when given, is given the plain image's size first and each byte as written.
// Done, Stopped or Failed (a damaged ZSO named); the partly written output is removed.
Outcome WriteDecodedExport(const ExportSource& source, const wxString& output,
                           const StopToken& stop, ByteCount* count);

// The file `file` of the image folder `imageFolder` of the drive folder `folder` (file-name
// bytes, as the drive spells them), opened under the drive's lock as ExportImageFile opens it
// and written to `output` as `rule` says, decoded when it is a ZSO.
Outcome ExportIsoFile(const wxString& folder, const std::string& imageFolder,
                      const std::string& file, const wxString& output, ExportTargetRule rule,
                      const FolderLockWait& wait, const StopToken& stop,
                      ByteCount* count = nullptr);
