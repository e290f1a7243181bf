// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyRange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <wx/translation.h>

#include "FullDrive.h"
#include "SystemError.h"

namespace {

using Clock = std::chrono::steady_clock;

// A step that takes longer than this halves the next one; one much quicker doubles it.
constexpr auto SlowStep = std::chrono::milliseconds(250);
// A step between the two limits keeps its size. One just under 60 ms takes about 120 ms once
// doubled at the same rate, well short of 250 ms, so the size does not swing back and forth.
constexpr auto QuickStep = std::chrono::milliseconds(60);

Outcome StepFailure(const InKernelCopy::StepResult& step, const CopyJob& job, std::int64_t copied)
{
    switch (step.FailedSide) {
    case InKernelCopy::Side::Source:
        return Outcome::Failure(FileFailure(_("Could not read the image"), job.SourceName, step.Error));
    case InKernelCopy::Side::Target:
        return PartWriteFailure(job, step.Error, copied);
    case InKernelCopy::Side::Either:
        // A full drive is the target's, however the copy failed.
        if (FullDriveError(step.Error, job.Target, job.Length - copied) == ENOSPC)
            return PartWriteFailure(job, ENOSPC, copied);
        // With any other error neither side can be singled out, so the message below names both
        // files.
        break;
    }
    return Outcome::Failure(wxString::Format(_("Could not copy the image \"%s\" into the part file \"%s\": %s"),
                                             job.SourceName, job.TargetName, SystemReason(step.Error)));
}

std::size_t NextStep(std::size_t step, Clock::duration took)
{
    if (took > SlowStep)
        return std::max(step / 2, MinCopyStep);
    if (took < QuickStep)
        return std::min(step * 2, MaxCopyStep);
    return step;
}

} // namespace

std::int64_t WholeBlocks(std::int64_t copied, std::int64_t length)
{
    const std::int64_t block = static_cast<std::int64_t>(CopyBlockSize);
    // Taking one byte off the length keeps a full final block out of the count: 3,000,000 bytes
    // give 2 blocks, and so do 2,500,000. A range of up to one block therefore counts 0 even when
    // it is finished.
    const std::int64_t fullBlocks = length > 0 ? (length - 1) / block : 0;
    return std::min(copied / block, fullBlocks) * block;
}

Outcome CopyRange(const CopyJob& job)
{
    InKernelCopy copy(job.Source, job.Target, job.Offset, job.First);
    std::size_t step = MaxCopyStep;
    while (copy.Copied() < job.Length) {
        if (job.Stop.Raised())
            return Outcome::Stop();
        const std::int64_t left = job.Length - copy.Copied();
        // The pacing's limit applies to this step alone; `step` goes on adapting to the measured
        // times by itself.
        const std::size_t stepSize = job.Pacing ? std::min(step, job.Pacing->StepSize()) : step;
        const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(left, stepSize));
        const Clock::time_point start = Clock::now();
        const InKernelCopy::StepResult result = copy.Step(size);
        if (result.Error != 0)
            return StepFailure(result, job, copy.Copied());
        // No error and no bytes means the image has ended. Without this return the loop would
        // never finish, as Copied() would stay below the length.
        if (result.Bytes == 0)
            return Outcome::Failure(wxString::Format(
                _("Could not read the image \"%s\": it ended before the end of its part at byte %lld."),
                job.SourceName, static_cast<long long>(job.Offset + job.Length)));
        // Measured before CountStep runs, so time spent in the pacing does not shrink the next
        // step.
        step = NextStep(step, Clock::now() - start);
        const Outcome counted = CountStep(job, copy.Copied());
        if (!counted.Ok())
            return counted;
    }
    return Outcome::Success();
}

Outcome PartWriteFailure(const CopyJob& job, int error, std::int64_t copied)
{
    return Outcome::Failure(FileFailure(_("Could not write the part file"), job.TargetName,
                                        FullDriveError(error, job.Target, job.Length - copied)));
}

Outcome CountStep(const CopyJob& job, std::int64_t copied)
{
    // The pacing is told of the bytes before it is asked what has landed. An error from it ends
    // the copy the way a failed write does.
    if (job.Pacing)
        if (const int error = job.Pacing->Written(copied))
            return PartWriteFailure(job, error, copied);
    const std::int64_t landed = job.Pacing ? job.Pacing->Landed() : copied;
    const std::int64_t whole = WholeBlocks(landed, job.Length);
    // With pacing the count can stand still while written bytes have yet to land; it is then not
    // stored again.
    if (whole != job.BytesDone.load(std::memory_order_relaxed))
        job.BytesDone.store(whole);
    return Outcome::Success();
}
