#include "SourceCopy.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <wx/translation.h>

#include "FileIo.h"

namespace {

// What the readers and the one who counts share. A step is taken by its reader only while it
// lies within Ahead steps of the count, which bounds how far the writes run before the pacing.
class StepBoard {
public:
    StepBoard(std::size_t steps, std::size_t ahead) : Steps_(steps), Ahead_(ahead) {}

    // Waits until step `s` may be read; false when the copy is over before that.
    bool MayTake(std::size_t s)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        Changed_.wait(hold, [&] { return Over_ || s < Counted_ + Ahead_; });
        return !Over_;
    }

    void Done(std::size_t s, Outcome outcome)
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            Steps_[s] = std::move(outcome);
        }
        Changed_.notify_all();
    }

    // Waits for step `s`'s outcome.
    Outcome Await(std::size_t s)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        Changed_.wait(hold, [&] { return Steps_[s].has_value(); });
        return *Steps_[s];
    }

    void Counted(std::size_t steps)
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            Counted_ = steps;
        }
        Changed_.notify_all();
    }

    void End()
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            Over_ = true;
        }
        Changed_.notify_all();
    }

private:
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::vector<std::optional<Outcome>> Steps_;
    const std::size_t Ahead_;
    std::size_t Counted_ = 0;
    bool Over_ = false;
};

struct StepPlan {
    const CopyJob& Job;
    std::size_t Step;
    std::size_t Steps;
    unsigned Readers;
};

Outcome CopyStep(ImageSource& source, const CopyJob& job, std::int64_t at, std::int64_t bytes,
                 unsigned char* buffer)
{
    const auto sectorBytes = std::int64_t(DataSectorBytes);
    const auto sectors = static_cast<std::size_t>((bytes + sectorBytes - 1) / sectorBytes);
    const Outcome read = source.Read((job.Offset + at) / sectorBytes, sectors, buffer);
    if (!read.Ok())
        return read;
    if (const int error = WriteAllAt(job.Target, buffer, static_cast<std::size_t>(bytes),
                                     static_cast<off_t>(at)))
        return PartWriteFailure(job, error, at);
    return Outcome::Success();
}

// The range lies within the source's data and starts at a sector.
Outcome RangeFits(const ImageSource& source, const CopyJob& job)
{
    if (job.Offset % std::int64_t(DataSectorBytes) != 0 || job.Offset + job.Length > source.DataBytes())
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": it ended before the end of its part at byte %lld."),
            job.SourceName, static_cast<long long>(job.Offset + job.Length)));
    return Outcome::Success();
}

// One reader's share: steps `first`, first + readers, ... Every step it does not copy is
// marked stopped, so that nobody waits for it.
void ReadShare(const SourceOpener& open, const StepPlan& plan, unsigned first, StepBoard& board)
{
    OpenedSource opened = open();
    Outcome usable = opened.Source ? RangeFits(*opened.Source, plan.Job)
                                   : Outcome::Failure(opened.Problem);
    std::vector<unsigned char> buffer(usable.Ok() ? plan.Step : 0);
    std::size_t s = first;
    for (; s < plan.Steps; s += plan.Readers) {
        if (!usable.Ok()) {
            board.Done(s, std::move(usable));
            break;
        }
        if (!board.MayTake(s))
            break;
        if (plan.Job.Stop.Raised()) {
            board.Done(s, Outcome::Stop());
            break;
        }
        const auto at = std::int64_t(s) * std::int64_t(plan.Step);
        const std::int64_t bytes = std::min<std::int64_t>(plan.Job.Length - at, plan.Step);
        Outcome copied = CopyStep(*opened.Source, plan.Job, at, bytes, buffer.data());
        const bool ok = copied.Ok();
        board.Done(s, std::move(copied));
        if (!ok)
            break;
    }
    for (s += plan.Readers; s < plan.Steps; s += plan.Readers)
        board.Done(s, Outcome::Stop());
}

} // namespace

Outcome CopyThroughSource(const SourceOpener& open, const CopyJob& job, unsigned readers,
                          std::size_t step)
{
    if (job.Length <= 0)
        return Outcome::Success();
    step = std::max(DataSectorBytes, step / DataSectorBytes * DataSectorBytes);
    const auto steps = static_cast<std::size_t>((job.Length + std::int64_t(step) - 1) /
                                                std::int64_t(step));
    readers = static_cast<unsigned>(std::clamp<std::size_t>(readers, 1, steps));
    const StepPlan plan{job, step, steps, readers};
    StepBoard board(steps, std::size_t(2) * readers);
    std::vector<std::thread> threads;
    threads.reserve(readers);
    for (unsigned r = 0; r < readers; ++r)
        threads.emplace_back(ReadShare, std::cref(open), std::cref(plan), r, std::ref(board));

    Outcome result = Outcome::Success();
    for (std::size_t s = 0; s < steps && result.Ok(); ++s) {
        result = board.Await(s);
        if (!result.Ok())
            break;
        const std::int64_t copied = std::min<std::int64_t>(job.Length, std::int64_t(s + 1) * std::int64_t(step));
        result = CountStep(job, copied);
        board.Counted(s + 1);
    }
    board.End();
    for (std::thread& thread : threads)
        thread.join();
    return result;
}
