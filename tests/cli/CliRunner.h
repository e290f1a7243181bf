// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built zandrel-cli as a user would: its own process, its output captured in files.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct CliResult {
    bool Exited = false;  // ended by exit(), not killed by a signal
    int Status = -1;      // the exit status when Exited
    int Signal = 0;       // the signal that killed it, 0 when it exited
    std::string Out;
    std::string Err;
};

std::string CliProgram();  // <build>/cli/zandrel-cli

// Runs zandrel-cli with `args` and waits for it.
CliResult RunCli(const std::vector<std::string>& args);

// Runs zandrel-cli with its stdout on `outFd` (/dev/full, a pipe) instead of a file, so Out
// stays empty; `launcher` as for CliChild.
CliResult RunCliOnto(int outFd, const std::vector<std::string>& args,
                     const std::vector<std::string>& launcher = {});

// Runs zandrel-cli and waits at most `limit`: a command that would wait for ever is killed and
// reads as not Exited, so that it fails its test instead of holding up the whole run.
CliResult RunCliWithin(const std::vector<std::string>& args, std::chrono::milliseconds limit);

// Runs zandrel-cli as the user `uid` of group `gid` and no other group (through setpriv, as
// root may), within `limit` as RunCliWithin.
CliResult RunCliAs(uid_t uid, gid_t gid, const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

// A zandrel-cli that runs while the test looks at the disk, e.g. to interrupt it.
class CliChild {
public:
    explicit CliChild(const std::vector<std::string>& args);
    // `launcher` runs first and is given the program and `args` (e.g. setpriv and its options).
    // Its stdout is `outFd` when one is given, and a file of its own otherwise.
    CliChild(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
             int outFd = -1);
    ~CliChild();
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    bool Started() const { return Pid_ > 0; }
    bool Running();
    void Signal(int signalNumber);
    CliResult Wait();
    // Waits at most `limit`; a child still running then is killed (SIGKILL) and reaped.
    CliResult WaitWithin(std::chrono::milliseconds limit);
    // What it has written to stderr so far.
    std::string ErrSoFar() const;

private:
    std::string OutDir_;
    pid_t Pid_ = -1;
    bool Reaped_ = false;
    int WaitStatus_ = 0;
};

// Waits (a few seconds at most) until the child has said it waits for another zandrel's
// change of the drive; false when it ended or went on without saying so.
bool SaysItWaitsForTheDrive(CliChild& child);
