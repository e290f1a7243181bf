// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceWindow.h"

#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives bounded reads of a block device or image file. Whole measures the descriptor, Part cuts
// smaller windows that share it, and Read adds Start_ to turn a window offset into a device
// offset. A failed Read leaves its reason in Problem_, which ReadError puts into its message, so
// ReadError belongs right after that Read. No window closes the descriptor, so it must stay open
// for as long as a window reads from it.
VolumeResult<DeviceWindow> DeviceWindow::Whole(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return VolumeError::Make(VolumeError::Kind::Unreadable,
                                 std::string("The device cannot be examined: ") + std::strerror(errno) + ".");
    if (S_ISBLK(st.st_mode)) {
        std::uint64_t bytes = 0;
        if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0)
            return VolumeError::Make(VolumeError::Kind::Unreadable,
                                     std::string("The device's size cannot be read: ") + std::strerror(errno) + ".");
        return DeviceWindow(fd, 0, bytes);
    }
    if (!S_ISREG(st.st_mode))
        return VolumeError::Make(VolumeError::Kind::Refused, "This is neither a block device nor an image file.");
    return DeviceWindow(fd, 0, static_cast<std::uint64_t>(st.st_size));
}

// A start past the end gives an empty window at the end, not an error. In a window of 1000 bytes,
// Part(900, 200) holds 100 bytes and Part(1200, 10) holds none. Comparing with the room left
// avoids a sum that could overflow.
DeviceWindow DeviceWindow::Part(std::uint64_t offset, std::uint64_t size) const
{
    const std::uint64_t from = offset < Size_ ? offset : Size_;
    const std::uint64_t room = Size_ - from;
    return DeviceWindow(Fd_, Start_ + from, size < room ? size : room);
}

bool DeviceWindow::Read(std::uint64_t offset, std::size_t length, std::uint8_t* into) const
{
    if (!Holds(offset, length)) {
        Problem_ = "it lies beyond the end of the device";
        return false;
    }
    std::size_t done = 0;
    // Each round either reads something or ends the loop: a read of 0 bytes means the device
    // ended early, an error other than EINTR is final.
    while (done < length) {
        const ssize_t got = ::pread(Fd_, into + done, length - done,
                                    static_cast<off_t>(Start_ + offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Problem_ = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            Problem_ = "the device ended early";
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

VolumeError DeviceWindow::ReadError(const std::string& what) const
{
    return VolumeError::Make(VolumeError::Kind::Unreadable, "The " + what + " cannot be read: " + Problem_ + ".");
}

// The fallback of 512 also covers a failed ioctl and a reported size outside 512 to 65536.
std::uint32_t LogicalSectorSize(int fd)
{
    struct stat st {};
    int size = 0;
    if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ::ioctl(fd, BLKSSZGET, &size) == 0 && size >= 512 &&
        size <= 65536)
        return static_cast<std::uint32_t>(size);
    return 512;
}
