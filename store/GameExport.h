// SPDX-License-Identifier: GPL-3.0-or-later
// Joining a game's parts back into the image they were cut from.
#pragma once

#include <functional>

#include <wx/string.h>

#include "ByteCount.h"
#include "ExportSource.h"
#include "FolderLock.h"
#include "Outcome.h"
#include "RecordPick.h"
#include "StopToken.h"

// What fills a new file, given its descriptor: Done, or why the file is not whole.
using NewFileFill = std::function<Outcome(int fd)>;

// Creates `output`, refusing an existing file, has `fill` write it, and makes it durable.
// On failure or stop the partly written file is removed; the messages name `output`.
Outcome WriteNewFile(const wxString& output, const NewFileFill& fill);

// Writes the parts of `source`, in order, into a new file `output`; refuses to replace an
// existing file. Each part must still hold the bytes its descriptor said when it was opened.
// `stop` is looked at between blocks. Done, Stopped or Failed (Error names the file and the
// reason); on failure or stop the partly written output is removed. `count`, when given, is
// given the parts' total first, and each byte as it is written.
Outcome WriteExport(const ExportSource& source, const wxString& output, const StopToken& stop,
                    ByteCount* count = nullptr);

// How an opened game is written to the file the user named: WriteExport, or another way of
// making that file (ExportToTarget's).
using ExportWriter = Outcome (*)(const ExportSource& source, const wxString& output,
                                 const StopToken& stop, ByteCount* count);

// The game `pick` means in the drive folder `folder`, opened as OpenForExport opens it for
// `output` (the drive's lock held only for that), then written by `write`.
Outcome ExportGame(const wxString& folder, const RecordPick& pick, const wxString& output,
                   const FolderLockWait& wait, const StopToken& stop, ByteCount* count = nullptr,
                   ExportWriter write = WriteExport);
