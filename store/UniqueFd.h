// SPDX-License-Identifier: GPL-3.0-or-later
// An open file descriptor that closes itself; Close() reports what close(2) said.
#pragma once

#include <cerrno>
#include <unistd.h>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : Fd_(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : Fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Close();
            Fd_ = other.Release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return Fd_; }
    bool IsOpen() const { return Fd_ >= 0; }
    int Release()
    {
        const int fd = Fd_;
        Fd_ = -1;
        return fd;
    }
    // 0, or the errno of a failed close. The descriptor is gone either way.
    int Close()
    {
        if (Fd_ < 0)
            return 0;
        const int result = ::close(Release());
        return result == 0 ? 0 : errno;
    }

private:
    int Fd_ = -1;
};
