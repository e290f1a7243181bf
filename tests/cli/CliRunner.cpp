// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRunner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TempDir.h"

// Starts zandrel-cli with posix_spawn, its input from /dev/null and its output in files of a
// temporary folder, and turns its end into a CliResult. The RunCli functions build a CliChild and
// wait for it at once; a test that has to act meanwhile holds the CliChild itself. Once a wait has
// collected the child, Reaped_ is set and WaitStatus_ keeps its status: the system may reuse the
// pid, so it must not be signalled or waited for again. The output has to be read before the
// destructor removes the folder.
extern char** environ;

std::string CliProgram()
{
    return std::string(ZANDREL_BINARY_DIR) + "/cli/zandrel-cli";
}

CliResult RunCli(const std::vector<std::string>& args)
{
    CliChild child(args);
    return child.Wait();
}

// The child works on a duplicate of outFd; closing the original is left to the caller.
CliResult RunCliOnto(int outFd, const std::vector<std::string>& args,
                     const std::vector<std::string>& launcher)
{
    CliChild child(launcher, args, outFd);
    return child.Wait();
}

CliResult RunCliWithin(const std::vector<std::string>& args, std::chrono::milliseconds limit)
{
    CliChild child(args);
    return child.WaitWithin(limit);
}

CliResult RunCliAs(uid_t uid, gid_t gid, const std::vector<std::string>& args,
                   std::chrono::milliseconds limit)
{
    // The "--" ends setpriv's own options, so that the program and its arguments follow untouched.
    // For uid 1000 the first option reads --reuid=1000.
    CliChild child({"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
                    "--regid=" + std::to_string(gid), "--clear-groups", "--"},
                   args);
    return child.WaitWithin(limit);
}

CliChild::CliChild(const std::vector<std::string>& args) : CliChild({}, args) {}

CliChild::CliChild(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                   int outFd)
{
    // A writable array, because mkdtemp puts the final name in place of the Xs. Each child has its
    // own folder, so children running side by side don't mix their output.
    char pattern[] = "/tmp/zandrel-cli-out-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    OutDir_ = pattern;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Zero is a valid descriptor, so only a negative outFd means that none was given.
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (OutDir_ + "/out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (OutDir_ + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = launcher;
    words.push_back(CliProgram());
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which must not change or go away before
    // posix_spawn returns.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // A closed pipe kills the program as it kills any other, whatever this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    // Without this flag the signal set above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // argv[0] is the launcher's first word, or the program when there is no launcher. posix_spawn
    // doesn't search PATH, so it has to be a path. On failure Pid_ is set back to -1, which
    // Started() and the other methods read as no child.
    if (posix_spawn(&Pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        Pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

CliChild::~CliChild()
{
    // A child still running is killed and collected first, so that it leaves no zombie and no
    // longer writes into the folder being removed.
    if (Pid_ > 0 && !Reaped_) {
        ::kill(Pid_, SIGKILL);
        ::waitpid(Pid_, nullptr, 0);
    }
    RunCommand("rm -rf '" + OutDir_ + "'");
}

bool CliChild::Running()
{
    if (Pid_ <= 0 || Reaped_)
        return false;
    // WNOHANG returns 0 while the child runs. The call that finds it ended also collects it, and
    // keeps the status for Wait().
    if (::waitpid(Pid_, &WaitStatus_, WNOHANG) == Pid_)
        Reaped_ = true;
    return !Reaped_;
}

void CliChild::Signal(int signalNumber)
{
    if (Pid_ > 0 && !Reaped_)
        ::kill(Pid_, signalNumber);
}

CliResult CliChild::WaitWithin(std::chrono::milliseconds limit)
{
    // Polls every 10 ms on the steady clock, which changes to the system time don't move. The
    // child may end just as the limit passes, so Running() is asked once more before the kill.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Running()) {
        ::kill(Pid_, SIGKILL);
        if (::waitpid(Pid_, &WaitStatus_, 0) == Pid_)
            Reaped_ = true;
    }
    return Wait();
}

CliResult CliChild::Wait()
{
    // A child that never started gives the default result: not Exited, Status -1, Signal 0. After
    // a first Wait() a second one skips waitpid and decodes the stored status again.
    CliResult result;
    if (Pid_ <= 0)
        return result;
    if (!Reaped_ && ::waitpid(Pid_, &WaitStatus_, 0) == Pid_)
        Reaped_ = true;
    result.Exited = WIFEXITED(WaitStatus_);
    result.Status = result.Exited ? WEXITSTATUS(WaitStatus_) : -1;
    result.Signal = WIFSIGNALED(WaitStatus_) ? WTERMSIG(WaitStatus_) : 0;
    result.Out = ReadBytes(OutDir_ + "/out");
    result.Err = ReadBytes(OutDir_ + "/err");
    return result;
}

std::string CliChild::ErrSoFar() const
{
    return ReadBytes(OutDir_ + "/err");
}

bool SaysItWaitsForTheDrive(CliChild& child)
{
    const std::string waitingLine = "Waiting for another zandrel on this drive ...\n";
    // 200 rounds of 25 ms make about 5 seconds. The text is looked for before the child's state,
    // so a line already written counts even if the child has since ended.
    for (int i = 0; i < 200; ++i) {
        if (child.ErrSoFar().find(waitingLine) != std::string::npos)
            return true;
        if (!child.Running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}
