// SPDX-License-Identifier: GPL-3.0-or-later
// Copies one byte range of the image into an open part file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

#include "InKernelCopy.h"
#include "Outcome.h"
#include "StopToken.h"
#include "WriteBack.h"

constexpr std::size_t CopyBlockSize = 1000000;  // decimal: the unit in which progress is counted

// The copy goes in steps of whole pages, up to this many bytes: large enough for in-kernel
// copies to run at the drive's speed, small enough to see a stop request often.
constexpr std::size_t MaxCopyStep = std::size_t(16) << 20;
constexpr std::size_t MinCopyStep = std::size_t(1) << 20;

// One range to copy: `Length` bytes from `Offset` of `Source` to the start of `Target`. The
// names are the files as messages name them.
struct CopyJob {
    int Source = -1;
    wxString SourceName;
    int Target = -1;
    wxString TargetName;
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    // The bytes of the whole 1,000,000-byte blocks copied so far while more than one block
    // remains, so it never counts the final block: a finished range counts by its length.
    std::atomic<std::int64_t>& BytesDone;
    // Looked at before every step; a slow drive gets smaller steps so that a stop is seen
    // within a second.
    const StopToken& Stop;
    CopyMethod First = CopyMethod::CopyFileRange;  // the in-kernel method tried first
    // Told of every write, when given: the steps follow its pace, and BytesDone counts what it
    // says has landed on the drive rather than what was written.
    WriteBack* Pacing = nullptr;
};

// The bytes of the whole blocks among the first `copied` bytes of a range of `length`, never
// counting the range's final block.
std::int64_t WholeBlocks(std::int64_t copied, std::int64_t length);

// "Could not write the part file" with the system's reason for `error`, once `copied` bytes of
// the job are written: a full drive's reason where the drive has no room for the rest
// (FullDriveError).
Outcome PartWriteFailure(const CopyJob& job, int error, std::int64_t copied);

// After each step of a copy: the written bytes handed to the job's pacing, when it has one,
// and BytesDone moved on to the whole blocks that have landed.
Outcome CountStep(const CopyJob& job, std::int64_t copied);

// Copies the job's range, inside the kernel where it can (see InKernelCopy.h). A short read
// (the image ended early) is a failure.
Outcome CopyRange(const CopyJob& job);
