#include "CopyRange.h"

#include <algorithm>
#include <chrono>

#include <wx/translation.h>

#include "FileSystemPath.h"
#include "SystemError.h"

namespace {

using Clock = std::chrono::steady_clock;

// A step that takes longer than this halves the next one; one much quicker doubles it.
constexpr auto SlowStep = std::chrono::milliseconds(250);
constexpr auto QuickStep = std::chrono::milliseconds(60);

CopyOutcome Failed(const wxString& text)
{
    return {CopyOutcome::Kind::Failed, text};
}

CopyOutcome StepFailure(const InKernelCopy::StepResult& step, const wxString& sourceName,
                        const wxString& targetName)
{
    const wxString reason = SystemReason(step.Error);
    switch (step.FailedSide) {
    case InKernelCopy::Side::Source:
        return Failed(wxString::Format(_("Could not read the image \"%s\": %s"), sourceName, reason));
    case InKernelCopy::Side::Target:
        return Failed(wxString::Format(_("Could not write the part file \"%s\": %s"), targetName,
                                       reason));
    case InKernelCopy::Side::Either:
        break;
    }
    return Failed(wxString::Format(_("Could not copy the image \"%s\" into the part file \"%s\": %s"),
                                   sourceName, targetName, reason));
}

// The bytes of whole blocks among `copied`, never counting the range's final block.
std::int64_t WholeBlocks(std::int64_t copied, std::int64_t length)
{
    const std::int64_t block = static_cast<std::int64_t>(CopyBlockSize);
    const std::int64_t fullBlocks = length > 0 ? (length - 1) / block : 0;
    return std::min(copied / block, fullBlocks) * block;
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

CopyOutcome CopyRange(int source, const wxString& sourceName, int target, const wxString& targetName,
                      std::int64_t offset, std::int64_t length, std::atomic<std::int64_t>& bytesDone,
                      const std::atomic<bool>& stop, CopyMethod first)
{
    InKernelCopy copy(source, target, offset, first);
    std::size_t step = MaxCopyStep;
    while (copy.Copied() < length) {
        if (stop.load())
            return {CopyOutcome::Kind::Stopped, wxString()};
        const std::int64_t left = length - copy.Copied();
        const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(left, step));
        const Clock::time_point start = Clock::now();
        const InKernelCopy::StepResult result = copy.Step(size);
        if (result.Error != 0)
            return StepFailure(result, sourceName, targetName);
        if (result.Bytes == 0)
            return Failed(wxString::Format(_("Could not read the image \"%s\": it ended before the end of its part at byte %lld."),
                                           sourceName, static_cast<long long>(offset + length)));
        step = NextStep(step, Clock::now() - start);
        const std::int64_t whole = WholeBlocks(copy.Copied(), length);
        if (whole != bytesDone.load(std::memory_order_relaxed))
            bytesDone.store(whole);
    }
    return {};
}
