// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tmpfs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "IsoImage.h"

// Mounts a size-limited tmpfs over a temporary folder and lets tests change its state or use up
// its space. Without root no mount is tried, Mounted_ stays false, and the remount calls return
// false without running anything.
Tmpfs::Tmpfs(const std::string& size, const std::string& options)
{
    if (IsRoot())
        Mounted_ = RunCommand("mount -t tmpfs -o size=" + size + ",mode=0755" +
                              (options.empty() ? "" : "," + options) + " zandrel-test " +
                              ShellQuote(Dir_.Path())) == 0;
}

// The body runs before Dir_ is destroyed, so the drive is unmounted before its folder is removed.
Tmpfs::~Tmpfs()
{
    if (Mounted_)
        RunCommand("umount " + ShellQuote(Dir_.Path()));
}

bool Tmpfs::RemountReadOnly()
{
    return Mounted_ && RunCommand("mount -o remount,ro " + ShellQuote(Dir_.Path())) == 0;
}

bool Tmpfs::RemountReadWrite()
{
    return Mounted_ && RunCommand("mount -o remount,rw " + ShellQuote(Dir_.Path())) == 0;
}

std::uint64_t Tmpfs::FreeBytes() const
{
    struct statvfs s {};
    if (::statvfs(Dir_.Path().c_str(), &s) != 0)
        return 0;
    // f_bavail counts blocks of f_frsize bytes; the cast makes the product 64-bit.
    return std::uint64_t(s.f_bavail) * s.f_frsize;
}

bool Tmpfs::FillLeaving(const std::string& name, std::uint64_t leave)
{
    const std::uint64_t free = FreeBytes();
    if (free < leave)
        return false;
    const int fd = ::open(File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Writers at work on the drive take space between the look and the fallocate; then take
    // what is free now, on top of what the file holds, until nothing but `leave` is left.
    std::uint64_t held = 0;
    bool ok = false;
    for (int attempt = 0; attempt < 1000 && !ok; ++attempt) {
        const std::uint64_t now = attempt == 0 ? free : FreeBytes();
        if (now < leave)
            break;
        const std::uint64_t take = now - leave;
        // Success is seen only on a later look: with 1048576 bytes free and 4096 to leave, the
        // first pass takes 1044480 and the second finds nothing to take. This needs `leave` to be
        // a whole number of f_frsize blocks.
        if (take == 0) {
            ok = true;
            break;
        }
        // posix_fallocate returns its error instead of setting errno. Starting at `held` adds to
        // the space already reserved.
        const int error = ::posix_fallocate(fd, static_cast<off_t>(held), static_cast<off_t>(take));
        if (error == 0)
            held += take;
        else if (error != ENOSPC)
            break;
    }
    ::close(fd);
    return ok;
}

bool IsRoot()
{
    return ::geteuid() == 0;
}
