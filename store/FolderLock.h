// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that serialises every change of a drive's list between zandrels (and the threads of
// one): an exclusive flock(2) on a descriptor of the drive folder itself, so it leaves no file on
// the drive and ends with the process that holds it, however that ends.
#pragma once

#include <chrono>
#include <functional>

#include "DriveFolder.h"
#include "StopToken.h"
#include "UniqueFd.h"

// How a change waits for the lock while another holds it: what ends the wait (a Ctrl-C; none in
// the dialog, which waits as long as it takes), and what tells the user once it lasts.
struct FolderLockWait {
    const StopToken* Stop = nullptr;
    std::function<void()> Waiting;
};

class FolderLock {
public:
    // Not held; Held() is false.
    FolderLock() = default;

    // Takes the lock at once or fails with EWOULDBLOCK (another holds it) or another errno.
    static FolderLock TryTake(const DriveFolder& folder, int& error);

    // Waits for the lock, polling so that a stop request is seen within `poll`. `waiting` is
    // called once when the lock has been held by another for `patience`. Fails with ECANCELED
    // when `stop` is raised, or with the errno of a failed open or flock.
    static FolderLock Take(const DriveFolder& folder, const StopToken* stop,
                           const std::function<void()>& waiting, int& error,
                           std::chrono::milliseconds patience = std::chrono::seconds(1),
                           std::chrono::milliseconds poll = std::chrono::milliseconds(100));

    bool Held() const { return Fd_.IsOpen(); }
    // Lets the lock go before the object ends.
    void Release() { Fd_.Close(); }

private:
    explicit FolderLock(UniqueFd fd) : Fd_(std::move(fd)) {}

    // A descriptor of its own (not the folder's), so that two holders in one process exclude
    // each other as two processes do; closing it lets the lock go.
    UniqueFd Fd_;
};
