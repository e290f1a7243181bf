// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>

#include "FileHold.h"

namespace {

UniqueFd OpenFolderAgain(const DriveFolder& folder, int& error)
{
    // Opening "." anew gives an open file description of its own. flock belongs to that
    // description, so a duplicated descriptor would share the lock instead of competing for it.
    return folder.Open(std::string("."), O_RDONLY | O_DIRECTORY | O_CLOEXEC, error);
}

} // namespace

FolderLock FolderLock::TryTake(const DriveFolder& folder, int& error)
{
    UniqueFd fd = OpenFolderAgain(folder, error);
    if (!fd.IsOpen())
        return FolderLock();
    error = HoldAtOnce(fd.Get());
    // On failure the descriptor closes as this function returns.
    return error == 0 ? FolderLock(std::move(fd)) : FolderLock();
}

FolderLock FolderLock::Take(const DriveFolder& folder, const StopToken* stop,
                            const std::function<void()>& waiting, int& error,
                            std::chrono::milliseconds patience, std::chrono::milliseconds poll)
{
    UniqueFd fd = OpenFolderAgain(folder, error);
    if (!fd.IsOpen())
        return FolderLock();
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        // Tried before the stop is looked at, so a free lock is taken even when a stop is already
        // raised. Only EWOULDBLOCK leads to another round.
        error = HoldAtOnce(fd.Get());
        if (error == 0)
            return FolderLock(std::move(fd));
        if (error != EWOULDBLOCK)
            return FolderLock();
        if (stop && stop->Raised()) {
            error = ECANCELED;
            return FolderLock();
        }
        // With the default times this comes true after about ten polls. The callback runs on this
        // thread, so the next try waits until it returns.
        if (!told && waiting && std::chrono::steady_clock::now() - start >= patience) {
            told = true;
            waiting();
        }
        std::this_thread::sleep_for(poll);
    }
}
