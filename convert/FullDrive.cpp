// SPDX-License-Identifier: GPL-3.0-or-later
#include "FullDrive.h"

#include <cerrno>
#include <sys/statvfs.h>

namespace {

// A refused write on a regular file: nothing else refuses one after the file was opened for
// writing, but a user-space file system out of clusters does.
bool MayMeanFull(int error)
{
    return error == EPERM;
}

} // namespace

int FullDriveError(int error, int file, std::int64_t stillToWrite)
{
    if (!MayMeanFull(error) || stillToWrite <= 0)
        return error;
    struct statvfs info {};
    if (::fstatvfs(file, &info) != 0)
        return error;
    // fusefat tells no size at all: its free space reads 0, and there a refused write is the
    // full drive.
    const auto freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return freeBytes < static_cast<std::uint64_t>(stillToWrite) ? ENOSPC : error;
}
