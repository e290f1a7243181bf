// SPDX-License-Identifier: GPL-3.0-or-later
// Copies one range of an image's plain data through its ImageSource, for the formats whose
// bytes on disk are not the data (raw frames, compressed blocks): converted on the fly, by
// several readers at once where the caller asks for them.
#pragma once

#include <functional>

#include "CopyRange.h"
#include "ImageSource.h"

// Sector-aligned steps of this much data: large enough that reads and writes run at the
// drives' speed, small enough to see a stop request often and to keep a reader's memory small.
constexpr std::size_t SourceCopyStep = std::size_t(1) << 20;

// Opens one more reader of the same image: each reader thread has its own.
using SourceOpener = std::function<OpenedSource()>;

// Copies the job's range (its Offset a whole number of sectors) to the start of the job's
// Target, through `readers` readers made by `open`, each on a thread of its own. The steps of
// `step` bytes (a whole number of sectors) are dealt out to the readers in turn and written by
// the caller's thread in order, so a failure is that of the first step that fails, as if one
// reader had copied the range. The job's Source descriptor is not used.
Outcome CopyThroughSource(const SourceOpener& open, const CopyJob& job, unsigned readers,
                          std::size_t step = SourceCopyStep);
