// Copies one range of an image's plain data through its ImageSource, for the formats whose
// bytes on disk are not the data (raw frames, compressed blocks): converted on the fly.
#pragma once

#include "CopyRange.h"
#include "ImageSource.h"

// Sector-aligned steps of this much data: large enough that reads and writes run at the
// drives' speed, small enough to see a stop request often.
constexpr std::size_t SourceCopyStep = std::size_t(4) << 20;

// Copies the job's range (its Offset a whole number of sectors) from `source` to the start of
// the job's Target. The job's Source descriptor is not used.
Outcome CopyThroughSource(ImageSource& source, const CopyJob& job);
