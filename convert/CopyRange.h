// Copies one byte range of the image into an open part file, block by block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

constexpr std::size_t CopyBlockSize = 1000000;  // decimal, one buffer per part

struct CopyOutcome {
    enum class Kind { Copied, Stopped, Failed };
    Kind Result = Kind::Copied;
    wxString Error;  // for Failed: the file and the system's reason
};

// Copies `length` bytes from `offset` of `source` to the start of `target`. `bytesDone` counts
// the bytes of full blocks written so far: it is updated after each full block while more than
// one block remains, and never for the final block, so a finished range counts by its length.
// `stop` is looked at before every block. A short read (the image ended early) is a failure.
CopyOutcome CopyRange(int source, const wxString& sourceName, int target, const wxString& targetName,
                      std::int64_t offset, std::int64_t length, std::atomic<std::int64_t>& bytesDone,
                      const std::atomic<bool>& stop);
