// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a game kept as an image file in one of the drive's image folders: the file
// opened under the drive's lock as an export source of one part, then written as a split
// game's parts are (GameExport.h) or by a writer that decodes it (a ZSO: IsoFileExport.h).
#pragma once

#include <string>

#include <wx/string.h>

#include "ByteCount.h"
#include "ExportSource.h"
#include "FolderLock.h"
#include "GameExport.h"
#include "Outcome.h"
#include "StopToken.h"

// Waits for the drive's lock as `wait` says, recovers a change cut short, refuses a `target`
// the drive would use (CheckExportTarget) and opens the file `file` of the image folder
// `imageFolder` of the drive folder `folder` (file-name bytes, as the drive spells them): a
// regular file, never through a link. The lock is let go before this returns. Done with
// `source` holding the one open file, or NotFound, Refused, Stopped or Failed, `source` empty.
Outcome OpenImageFileForExport(const wxString& folder, const std::string& imageFolder,
                               const std::string& file, const wxString& target,
                               const FolderLockWait& wait, ExportSource& source);

// The file opened as OpenImageFileForExport opens it for `output`, then written by `write`
// (WriteExport: its bytes as they are, into a new file).
Outcome ExportImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const wxString& output,
                        const FolderLockWait& wait, const StopToken& stop,
                        ByteCount* count = nullptr, ExportWriter write = WriteExport);
