// SPDX-License-Identifier: GPL-3.0-or-later
// A slow USB stick, emulated (root only): a loop device with direct I/O over a sparse file,
// formatted ext4 and mounted, with a write limit for that device on the ROOT blkio cgroup (a
// child group would be escaped by the kernel's flusher threads; the root one catches buffered
// writeback, fsync and direct I/O alike). The device's own counter says what reached it.
// The limit is reset and the device detached when the object goes, also after a failed test.
#pragma once

#include <cstdint>
#include <string>

#include "TempDir.h"

class EmulatedDrive {
public:
    explicit EmulatedDrive(int megabytes = 256);
    ~EmulatedDrive();
    EmulatedDrive(const EmulatedDrive&) = delete;
    EmulatedDrive& operator=(const EmulatedDrive&) = delete;

    // Empty when the drive is mounted; otherwise why there is none here.
    const std::string& Missing() const { return Missing_; }

    const std::string& Folder() const { return MountPoint_; }

    // Writes to the device are held to this many bytes per second from now on (0: no limit).
    bool Limit(std::int64_t bytesPerSecond);

    // Bytes the device has been written since it was attached (its sectors-written counter).
    std::int64_t BytesWritten() const;

private:
    void Attach(int megabytes);

    TempDir Dir_;
    std::string MountPoint_;
    std::string Device_;      // /dev/loopN
    std::string Numbers_;     // MAJ:MIN
    std::string Missing_;
    bool Mounted_ = false;
    bool Limited_ = false;
};

#define REQUIRE_EMULATED_DRIVE(drive)                                                          \
    if (!(drive).Missing().empty())                                                            \
    GTEST_SKIP() << "needs an emulated slow drive: " << (drive).Missing()
