// SPDX-License-Identifier: GPL-3.0-or-later
// The real zandrel program, started as a child process with its own HOME and folder.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class ProgramProcess {
public:
    // Starts `program` in `folder` with HOME=`home` (its runtime folder too) and the words
    // `arguments`; stdout and stderr go to `logFile`. Without `display` it has no X server.
    ProgramProcess(const std::string& program, const std::string& folder, const std::string& home,
                   const std::string& logFile, const std::vector<std::string>& arguments = {},
                   bool display = true);
    ~ProgramProcess();  // kills the program if it still runs
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit status once the program has ended normally within `timeout`; -1 when it was
    // killed by a signal; nothing while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Path of the program built with these tests.
std::string ZandrelProgram();
