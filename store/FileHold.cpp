// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

// Takes exclusive flocks without waiting, retrying only when a signal interrupts. HoldUnheldFile
// opens a file, makes sure it is a regular one, locks it through HoldAtOnce and only then hands
// the descriptor over.
int HoldAtOnce(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int HoldUnheldFile(const DriveFolder& drive, const wxString& name, UniqueFd& file)
{
    file.Close();
    int error = 0;
    UniqueFd opened = drive.Open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, error);
    // O_NOFOLLOW makes a link fail with ELOOP, reported like any other non-regular file.
    if (!opened.IsOpen())
        return error == ELOOP ? EEXIST : error;
    struct stat info {};
    if (::fstat(opened.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EEXIST;
    if ((error = HoldAtOnce(opened.Get())) != 0)
        return error;
    file = std::move(opened);
    return 0;
}
