// SPDX-License-Identifier: GPL-3.0-or-later
#include "NewPartFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "FileHold.h"

namespace {

// A regular file or a link of that name that no run holds; 0 when it was removed.
int RemoveLeftover(const DriveFolder& drive, const wxString& name, bool& taken)
{
    struct stat info {};
    if (const int error = drive.Stat(name, info, AT_SYMLINK_NOFOLLOW))
        return error;
    if (S_ISREG(info.st_mode)) {
        // What lies there is not ours until it proves a leftover.
        UniqueFd held;
        const int error = HoldUnheldFile(drive, name, held);
        taken = error == EWOULDBLOCK;
        if (error != 0)
            return error;
    } else if (!S_ISLNK(info.st_mode)) {
        return EEXIST;
    }
    return drive.Remove(name);
}

} // namespace

NewPartFile CreateNewPartFile(const DriveFolder& drive, const wxString& name)
{
    NewPartFile part;
    for (int attempt = 0; attempt < 2; ++attempt) {
        part.File = drive.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY,
                               part.Error);
        if (part.File.IsOpen()) {
            part.Error = HoldAtOnce(part.File.Get());
            if (part.Error == 0)
                return part;
            part.File.Close();
            return part;
        }
        if (part.Error != EEXIST || attempt > 0)
            return part;
        part.Error = RemoveLeftover(drive, name, part.Taken);
        if (part.Error != 0)
            return part;
    }
    return part;
}
