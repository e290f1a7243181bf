// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FolderLock.h"
#include "TempDir.h"

using namespace std::chrono_literals;

namespace {

// Checks that a drive folder has one lock holder at a time, both within a process and between two.
// TryTake answers at once and reports EWOULDBLOCK when the folder is held, while Take waits until
// the holder lets go or a StopToken is raised. The tests work on temporary folders of their own,
// and use a forked child or a second thread where something must happen beside the caller.
DriveFolder Open(const TempDir& dir)
{
    return DriveFolder(wxString::FromUTF8(dir.Path()));
}

} // namespace

TEST(FolderLock, SecondHolderInOneProcessIsRefusedUntilTheFirstLetsGo)
{
    TempDir dir;
    const DriveFolder folder = Open(dir);
    int error = -1;
    FolderLock first = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(first.Held()) << error;
    EXPECT_FALSE(FolderLock::TryTake(folder, error).Held());
    EXPECT_EQ(error, EWOULDBLOCK);
    first.Release();
    EXPECT_TRUE(FolderLock::TryTake(folder, error).Held());
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{}) << "the lock leaves no file";
}

TEST(FolderLock, AnotherProcessHoldingTheFolderExcludesThisOne)
{
    TempDir dir;
    int ready[2];
    // The child reports through this pipe once it has tried the lock; without that wait the parent
    // could get there first.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int error = 0;
        // The child opens the folder for itself after the fork, so the lock does not rest on a
        // descriptor shared with the parent.
        FolderLock held = FolderLock::TryTake(Open(dir), error);
        const char ok = held.Held() ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    int error = 0;
    EXPECT_FALSE(FolderLock::TryTake(Open(dir), error).Held());
    EXPECT_EQ(error, EWOULDBLOCK);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned, so the child is gone and the kernel has closed its descriptors.
    EXPECT_TRUE(FolderLock::TryTake(Open(dir), error).Held()) << "a killed holder lets go";
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, TakeWaitsForTheHolderAndSaysOnceThatItWaits)
{
    TempDir dir;
    const DriveFolder folder = Open(dir);
    int error = 0;
    FolderLock holder = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(holder.Held());
    std::thread letGo([&] {
        std::this_thread::sleep_for(300ms);
        holder.Release();
    });
    int told = 0;
    // The holder stays for 300 ms, well beyond both intervals given here, so a callback made on
    // every retry would count past 1.
    FolderLock taken = FolderLock::Take(folder, nullptr, [&] { ++told; }, error, 50ms, 10ms);
    letGo.join();
    EXPECT_TRUE(taken.Held()) << error;
    EXPECT_EQ(told, 1);
}

TEST(FolderLock, TakeOfAFreeFolderSaysNothing)
{
    TempDir dir;
    int error = 0;
    int told = 0;
    EXPECT_TRUE(FolderLock::Take(Open(dir), nullptr, [&] { ++told; }, error, 0ms).Held());
    EXPECT_EQ(told, 0);
}

TEST(FolderLock, StopEndsTheWait)
{
    TempDir dir;
    const DriveFolder folder = Open(dir);
    int error = 0;
    FolderLock holder = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(holder.Held());
    StopToken stop;
    std::thread raise([&] {
        std::this_thread::sleep_for(100ms);
        stop.Raise();
    });
    // The holder keeps its lock throughout, so the raised token is what ends this wait, and
    // ECANCELED tells that apart from a folder in use.
    FolderLock taken = FolderLock::Take(folder, &stop, {}, error, 1s, 10ms);
    raise.join();
    EXPECT_FALSE(taken.Held());
    EXPECT_EQ(error, ECANCELED);
}

TEST(FolderLock, FolderThatDidNotOpenFailsWithItsError)
{
    TempDir dir;
    int error = 0;
    // Constructing a DriveFolder on a missing path does not fail by itself; the error comes out
    // when the lock is tried.
    EXPECT_FALSE(FolderLock::TryTake(DriveFolder(wxString::FromUTF8(dir.File("gone"))), error).Held());
    EXPECT_EQ(error, ENOENT);
}
