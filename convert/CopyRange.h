// Copies one byte range of the image into an open part file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

#include "InKernelCopy.h"

constexpr std::size_t CopyBlockSize = 1000000;  // decimal: the unit in which progress is counted

// The copy goes in steps of whole pages, up to this many bytes: large enough for in-kernel
// copies to run at the drive's speed, small enough to see a stop request often.
constexpr std::size_t MaxCopyStep = std::size_t(16) << 20;
constexpr std::size_t MinCopyStep = std::size_t(1) << 20;

struct CopyOutcome {
    enum class Kind { Copied, Stopped, Failed };
    Kind Result = Kind::Copied;
    wxString Error;  // for Failed: the file and the system's reason
};

// Copies `length` bytes from `offset` of `source` to the start of `target`, inside the kernel
// where it can (see InKernelCopy.h; `first` is the method tried first). `bytesDone` counts the
// bytes of the whole 1,000,000-byte blocks copied so far while more than one block remains, so
// it never counts the final block: a finished range counts by its length. `stop` is looked at
// before every step; a slow drive gets smaller steps so that a stop is seen within a second.
// A short read (the image ended early) is a failure.
CopyOutcome CopyRange(int source, const wxString& sourceName, int target, const wxString& targetName,
                      std::int64_t offset, std::int64_t length, std::atomic<std::int64_t>& bytesDone,
                      const std::atomic<bool>& stop, CopyMethod first = CopyMethod::CopyFileRange);
