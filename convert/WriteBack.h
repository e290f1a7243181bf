// SPDX-License-Identifier: GPL-3.0-or-later
// Write pacing: what a copy has written reaches the drive in small steps, so that progress is
// what the drive holds, a cancel never waits for gigabytes in the page cache, and neither the
// parts nor the image crowd out the user's own cached files.
//
// A part's written bytes are handed to the drive a step at a time (sync_file_range WRITE); a
// step counts once it has been waited for (WAIT_BEFORE|WRITE|WAIT_AFTER). Data handed to the
// drive cannot be called back, so the bytes handed over and not yet waited for, across all parts
// of a run together, are kept to about 0.75 s of the drive's measured rate. Only waited ranges
// are dropped from the page cache, the part's and the image's alike.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// The drive as the parts of one run share it: what is in flight and how fast it lands.
class DriveFlow {
public:
    using Clock = std::chrono::steady_clock;

    // A drive in memory (tmpfs) has nothing to pace: every call below is then a no-op.
    explicit DriveFlow(bool paced = true);

    bool Paced() const { return Paced_; }

    // The bytes allowed in flight over all parts: min(32 MiB, rate x 0.75 s), at least a few
    // MiB; 16 MiB until the rate is known.
    std::int64_t Bound() const;
    // The bytes one step hands over: small enough that every part has one in flight and one
    // being written, whole MiB from 1 to 8.
    std::size_t StepSize() const;
    // The drive's rate over the last seconds, bytes per second; 0 while not yet measured.
    double Rate() const;

    void PartStarted() { ++Parts_; }
    void PartEnded() { --Parts_; }
    void HandedOver(std::int64_t bytes) { InFlight_ += bytes; }
    void Landed(std::int64_t bytes);
    bool OverBound() const { return InFlight_.load() > Bound(); }

    static constexpr std::int64_t MaxBound = std::int64_t(32) << 20;
    static constexpr std::int64_t MinBound = std::int64_t(4) << 20;
    static constexpr std::int64_t FirstBound = std::int64_t(16) << 20;
    static constexpr std::size_t MaxStep = std::size_t(8) << 20;
    static constexpr std::size_t MinStep = std::size_t(1) << 20;

private:
    struct Sample {
        Clock::time_point When;
        std::int64_t Landed;  // all bytes landed by then
    };

    const bool Paced_;
    std::atomic<int> Parts_{0};
    std::atomic<std::int64_t> InFlight_{0};
    std::atomic<std::int64_t> Bound_{FirstBound};
    mutable std::mutex Mutex_;
    std::deque<Sample> Samples_;
    std::int64_t TotalLanded_ = 0;
    double Rate_ = 0;
};

// True where the folder's file system sits on a drive whose writes are worth pacing: anything
// but memory (tmpfs, ramfs).
bool DriveWantsPacing(int fd);

// One part's pacing. The copy calls Written after each write and Finish after the last; a
// cancelled or failed copy calls Discard instead.
class WriteBack {
public:
    // `part` is written from offset 0; `image` is read from `imageOffset` on.
    WriteBack(DriveFlow& flow, int part, int image, std::int64_t imageOffset);
    ~WriteBack();
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

    // The part's first `written` bytes are written. Hands whole steps to the drive and waits for
    // the oldest while too much is in flight. 0, or the errno of a failed writeback (EIO).
    int Written(std::int64_t written);

    // After the last write: hands over and waits for the rest, so that the fsync that follows is
    // short. 0 or errno.
    int Finish(std::int64_t written);

    // The bytes from the part's start known to be on the drive (all written ones, unpaced).
    std::int64_t Landed() const { return Landed_; }

    // The size of the next write: one step; no limit where nothing is paced.
    std::size_t StepSize() const;

    // The cancel: the part is cut to 0 bytes, so that its unwritten pages are dropped, not
    // written; closing it then writes nothing even where the drive is mounted with "flush".
    // Never syncs and never advises. 0 or errno.
    int Discard();

private:
    struct Range {
        std::int64_t Offset;
        std::int64_t Length;
    };

    int HandOver(std::int64_t upTo, bool partial);
    int WaitOldest();

    DriveFlow& Flow_;
    const int Part_;
    const int Image_;
    const std::int64_t ImageOffset_;
    std::deque<Range> Flying_;
    std::int64_t HandedOver_ = 0;
    std::int64_t Landed_ = 0;
    bool Unpaced_ = false;  // the file system cannot pace: counted as written
};
