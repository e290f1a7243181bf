// SPDX-License-Identifier: GPL-3.0-or-later
// A stretch of a block device or image file, read with pread and never beyond its end: the
// whole disk, one partition, or one file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "VolumeError.h"

class DeviceWindow {
public:
    DeviceWindow(int fd, std::uint64_t start, std::uint64_t size) : Fd_(fd), Start_(start), Size_(size) {}

    // The whole of what the descriptor holds: a block device's size, or an image file's length.
    static VolumeResult<DeviceWindow> Whole(int fd);

    int Fd() const { return Fd_; }
    std::uint64_t Start() const { return Start_; }  // on the device
    std::uint64_t Size() const { return Size_; }

    // The part from `offset` for `size` bytes, cut at this window's end.
    DeviceWindow Part(std::uint64_t offset, std::uint64_t size) const;

    bool Holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= Size_ && length <= Size_ - offset;
    }

    // Exactly `length` bytes at `offset` (relative to the window), or false with Problem() set.
    bool Read(std::uint64_t offset, std::size_t length, std::uint8_t* into) const;
    const std::string& Problem() const { return Problem_; }

    // The error for a failed Read, naming what was being read.
    VolumeError ReadError(const std::string& what) const;

private:
    int Fd_;
    std::uint64_t Start_;
    std::uint64_t Size_;
    mutable std::string Problem_;
};

// The device's logical sector size: what the block device says, 512 for an image file.
std::uint32_t LogicalSectorSize(int fd);
