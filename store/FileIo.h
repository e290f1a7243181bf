// SPDX-License-Identifier: GPL-3.0-or-later
// Whole reads and writes on an open descriptor: short transfers are continued and EINTR is
// retried, so a caller sees either every byte or the errno that stopped it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

// Writes all `size` bytes at the file position. 0, or the errno of the failed write.
int WriteAll(int fd, const void* data, std::size_t size);
inline int WriteAll(int fd, const std::string& bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size());
}

// Writes all `size` bytes at `offset`, without moving the file position. `written` (when given)
// counts the bytes written, also when a later write fails. 0 or errno.
int WriteAllAt(int fd, const void* data, std::size_t size, off_t offset,
               std::size_t* written = nullptr);

// One read at the file position or at `offset`, retried on EINTR: the bytes read (0 at the end),
// or -1 with errno set.
ssize_t ReadSome(int fd, void* buffer, std::size_t size);
ssize_t ReadSomeAt(int fd, void* buffer, std::size_t size, off_t offset);

// Reads from the file position to the end of the file, or up to `limit` bytes, into `bytes`
// (replacing what it held). 0 when the end was reached or the limit filled; otherwise the errno
// of the failed read, with `bytes` holding what was read before it.
int ReadAll(int fd, std::string& bytes, std::size_t limit = SIZE_MAX);
