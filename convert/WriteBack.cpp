// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteBack.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The rate is what landed over this span; shorter spans say too little.
constexpr auto RateWindow = std::chrono::seconds(3);
constexpr auto ShortestSpan = std::chrono::milliseconds(500);
// What is in flight drains in about this long at the measured rate: the cancel's wait.
constexpr double InFlightSeconds = 0.75;

// More than the kernel reads ahead of a sequential reader.
constexpr std::int64_t ReadAheadMargin = std::int64_t(16) << 20;

constexpr unsigned StartWrite = SYNC_FILE_RANGE_WRITE;
constexpr unsigned WaitWritten =
    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;

// The file system cannot start or wait for a range's writeback; the copy then goes unpaced.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ESPIPE;
}

int SyncRange(int fd, std::int64_t offset, std::int64_t length, unsigned flags)
{
    int result;
    do
        result = ::sync_file_range(fd, offset, length, flags);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

void DropCached(int fd, std::int64_t offset, std::int64_t length)
{
    if (fd >= 0)
        (void)::posix_fadvise(fd, offset, length, POSIX_FADV_DONTNEED);
}

} // namespace

DriveFlow::DriveFlow(bool paced) : Paced_(paced)
{
}

std::int64_t DriveFlow::Bound() const
{
    return Bound_.load();
}

std::size_t DriveFlow::StepSize() const
{
    const std::int64_t parts = std::max(1, Parts_.load());
    const std::int64_t share = Bound() / (parts + 1);
    const std::int64_t step = std::clamp<std::int64_t>(share, MinStep, MaxStep);
    return static_cast<std::size_t>(step & ~((std::int64_t(1) << 20) - 1));
}

double DriveFlow::Rate() const
{
    std::lock_guard<std::mutex> lock(Mutex_);
    return Rate_;
}

void DriveFlow::Landed(std::int64_t bytes)
{
    InFlight_ -= bytes;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(Mutex_);
    TotalLanded_ += bytes;
    Samples_.push_back({now, TotalLanded_});
    while (Samples_.size() > 2 && now - Samples_[1].When >= RateWindow)
        Samples_.pop_front();
    const auto span = now - Samples_.front().When;
    if (span < ShortestSpan)
        return;
    Rate_ = static_cast<double>(TotalLanded_ - Samples_.front().Landed) /
            std::chrono::duration<double>(span).count();
    Bound_ = std::clamp(static_cast<std::int64_t>(Rate_ * InFlightSeconds), MinBound, MaxBound);
}

bool DriveWantsPacing(int fd)
{
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return true;
    return info.f_type != TMPFS_MAGIC && info.f_type != RAMFS_MAGIC;
}

WriteBack::WriteBack(DriveFlow& flow, int part, int image, std::int64_t imageOffset)
    : Flow_(flow), Part_(part), Image_(image), ImageOffset_(imageOffset)
{
    Flow_.PartStarted();
}

WriteBack::~WriteBack()
{
    // Whatever is still in flight is no longer this run's to wait for.
    for (const Range& range : Flying_)
        Flow_.HandedOver(-range.Length);
    Flow_.PartEnded();
}

int WriteBack::HandOver(std::int64_t upTo, bool partial)
{
    const auto step = static_cast<std::int64_t>(Flow_.StepSize());
    while (upTo - HandedOver_ >= step || (partial && upTo > HandedOver_)) {
        const std::int64_t length = std::min(step, upTo - HandedOver_);
        if (const int error = SyncRange(Part_, HandedOver_, length, StartWrite))
            return error;
        Flying_.push_back({HandedOver_, length});
        Flow_.HandedOver(length);
        HandedOver_ += length;
    }
    return 0;
}

int WriteBack::WaitOldest()
{
    const Range range = Flying_.front();
    const int error = SyncRange(Part_, range.Offset, range.Length, WaitWritten);
    Flying_.pop_front();
    Flow_.Landed(range.Length);
    if (error != 0)
        return error;
    Landed_ = range.Offset + range.Length;
    // Everything landed so far, not this range alone: a page still held by the copy when its own
    // range was dropped (a splice's pipe, readahead in progress) stays behind otherwise, and
    // over a whole part those add up to hundreds of MiB of the image.
    DropCached(Part_, 0, Landed_);
    DropCached(Image_, ImageOffset_, Landed_);
    return 0;
}

int WriteBack::Written(std::int64_t written)
{
    if (!Flow_.Paced() || Unpaced_) {
        Landed_ = written;
        return 0;
    }
    int error = HandOver(written, false);
    while (error == 0 && !Flying_.empty() && Flow_.OverBound())
        error = WaitOldest();
    if (Unsupported(error)) {
        Unpaced_ = true;
        Landed_ = written;
        return 0;
    }
    return error;
}

int WriteBack::Finish(std::int64_t written)
{
    if (!Flow_.Paced() || Unpaced_) {
        Landed_ = written;
        return 0;
    }
    int error = HandOver(written, true);
    while (error == 0 && !Flying_.empty())
        error = WaitOldest();
    // The image's readahead ran past the part's end into the next part's first pages.
    if (error == 0)
        DropCached(Image_, ImageOffset_ + Landed_, ReadAheadMargin);
    if (Unsupported(error)) {
        Unpaced_ = true;
        Landed_ = written;
        return 0;
    }
    return error;
}

std::size_t WriteBack::StepSize() const
{
    if (!Flow_.Paced() || Unpaced_)
        return SIZE_MAX;
    return Flow_.StepSize();
}

int WriteBack::Discard()
{
    const int error = ::ftruncate(Part_, 0) == 0 ? 0 : errno;
    for (const Range& range : Flying_)
        Flow_.HandedOver(-range.Length);
    Flying_.clear();
    return error;
}
