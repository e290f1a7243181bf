// SPDX-License-Identifier: GPL-3.0-or-later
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

// What the readers and the writer share. A reader hands over each step's data in its own
// buffer and takes its next step (`readers` steps on) only once the writer has written the one
// before: the part is written in order, as a drive that could not reserve its space needs.
struct ReadStep {
    Outcome Result;
    const unsigned char* Data = nullptr;
};

// Each waiter has a condition of its own: a step's data wakes the writer alone, and a written
// step wakes only the reader whose turn it frees (with `readers` steps ahead, the reader of
// step s waits both for s - readers to be written before it takes s, and for s to be written
// before its buffer may go), where one shared condition woke every thread for every step.
class StepBoard {
public:
    StepBoard(std::size_t steps, unsigned readers)
        : Steps_(steps), Readers_(readers), ReaderWake_(readers)
    {
    }

    // Waits until step `s` may be read; false when the copy is over before that.
    bool MayTake(std::size_t s)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        ReaderWake_[s % Readers_].wait(hold, [&] { return Over_ || s < Counted_ + Readers_; });
        return !Over_;
    }

    // Waits until the writer is done with step `s`'s data (or with the copy).
    void AwaitWritten(std::size_t s)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        ReaderWake_[s % Readers_].wait(hold, [&] { return Over_ || s < Counted_; });
    }

    void Done(std::size_t s, Outcome outcome, const unsigned char* data = nullptr)
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            Steps_[s] = ReadStep{std::move(outcome), data};
        }
        StepReady_.notify_one();
    }

    // Waits for step `s`'s outcome and data: the writer's call alone.
    ReadStep Await(std::size_t s)
    {
        std::unique_lock<std::mutex> hold(Mutex_);
        StepReady_.wait(hold, [&] { return Steps_[s].has_value(); });
        return *Steps_[s];
    }

    void Counted(std::size_t steps)
    {
        std::size_t before = 0;
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            before = Counted_;
            Counted_ = steps;
        }
        for (std::size_t s = before; s < steps && s < before + Readers_; ++s)
            ReaderWake_[s % Readers_].notify_one();
    }

    void End()
    {
        {
            std::lock_guard<std::mutex> hold(Mutex_);
            Over_ = true;
        }
        StepReady_.notify_all();
        for (std::condition_variable& wake : ReaderWake_)
            wake.notify_all();
    }

private:
    std::mutex Mutex_;
    std::condition_variable StepReady_;
    std::vector<std::optional<ReadStep>> Steps_;
    const std::size_t Readers_;
    std::vector<std::condition_variable> ReaderWake_;  // one per reader: steps s % readers
    std::size_t Counted_ = 0;
    bool Over_ = false;
};

struct StepPlan {
    const CopyJob& Job;
    std::size_t Step;
    std::size_t Steps;
    unsigned Readers;
};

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
// marked stopped, so that nobody waits for it. Its buffer lives until its last step is written.
void ReadShare(const SourceOpener& open, const StepPlan& plan, unsigned first, StepBoard& board)
{
    OpenedSource opened = open();
    Outcome usable = opened.Source ? RangeFits(*opened.Source, plan.Job)
                                   : Outcome::Failure(opened.Problem);
    std::vector<unsigned char> buffer(usable.Ok() ? plan.Step : 0);
    std::optional<std::size_t> handed;  // the last step whose data is in the buffer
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
        const auto sectors = static_cast<std::size_t>((bytes + std::int64_t(DataSectorBytes) - 1) /
                                                      std::int64_t(DataSectorBytes));
        Outcome copied = opened.Source->Read((plan.Job.Offset + at) / std::int64_t(DataSectorBytes),
                                             sectors, buffer.data());
        const bool ok = copied.Ok();
        board.Done(s, std::move(copied), buffer.data());
        if (!ok)
            break;
        handed = s;
    }
    for (s += plan.Readers; s < plan.Steps; s += plan.Readers)
        board.Done(s, Outcome::Stop());
    if (handed)
        board.AwaitWritten(*handed);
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
    StepBoard board(steps, readers);
    std::vector<std::thread> threads;
    threads.reserve(readers);
    for (unsigned r = 0; r < readers; ++r)
        threads.emplace_back(ReadShare, std::cref(open), std::cref(plan), r, std::ref(board));

    Outcome result = Outcome::Success();
    for (std::size_t s = 0; s < steps && result.Ok(); ++s) {
        const ReadStep read = board.Await(s);
        result = read.Result;
        if (!result.Ok())
            break;
        const auto at = std::int64_t(s) * std::int64_t(step);
        const std::int64_t copied = std::min<std::int64_t>(job.Length, at + std::int64_t(step));
        if (const int error = WriteAllAt(job.Target, read.Data, static_cast<std::size_t>(copied - at),
                                         static_cast<off_t>(at))) {
            result = PartWriteFailure(job, error, at);
            break;
        }
        result = CountStep(job, copied);
        board.Counted(s + 1);
    }
    board.End();
    for (std::thread& thread : threads)
        thread.join();
    return result;
}
