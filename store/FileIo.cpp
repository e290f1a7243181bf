// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileIo.h"

#include <cerrno>
#include <unistd.h>

// Loops over the system calls for reading and writing until the request is met, the file ends or a
// real error occurs. WriteAll moves a pointer past what each call took, and WriteAllAt moves an
// explicit offset instead; ReadAll builds on ReadSome, which makes one successful read at most.
int WriteAll(int fd, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int WriteAllAt(int fd, const void* data, std::size_t size, off_t offset, std::size_t* written)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    int error = 0;
    while (done < size) {
        // Buffer and offset advance together: after 4096 bytes of a write at 1000, the next goes
        // to 5096.
        const ssize_t put = ::pwrite(fd, bytes + done, size - done, offset + off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // Set on failure too, so the caller knows how far the data got.
    if (written)
        *written = done;
    return error;
}

ssize_t ReadSome(int fd, void* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

ssize_t ReadSomeAt(int fd, void* buffer, std::size_t size, off_t offset)
{
    ssize_t got;
    do
        got = ::pread(fd, buffer, size, offset);
    while (got < 0 && errno == EINTR);
    return got;
}

int ReadAll(int fd, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    char buffer[65536];
    while (bytes.size() < limit) {
        // Never asks for more than the limit leaves: with a limit of 100000, a full first read of
        // 65536 leaves 34464 for the second.
        const std::size_t room = limit - bytes.size();
        const ssize_t got = ReadSome(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}
