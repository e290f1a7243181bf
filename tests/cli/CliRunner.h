// Runs the built zandrel-cli as a user would: its own process, its output captured in files.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct CliResult {
    bool Exited = false;  // ended by exit(), not killed by a signal
    int Status = -1;      // the exit status when Exited
    std::string Out;
    std::string Err;
};

std::string CliProgram();  // <build>/cli/zandrel-cli

// Runs zandrel-cli with `args` and waits for it.
CliResult RunCli(const std::vector<std::string>& args);

// A zandrel-cli that runs while the test looks at the disk, e.g. to interrupt it.
class CliChild {
public:
    explicit CliChild(const std::vector<std::string>& args);
    ~CliChild();
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    bool Started() const { return Pid_ > 0; }
    bool Running();
    void Signal(int signalNumber);
    CliResult Wait();
    // What it has written to stderr so far.
    std::string ErrSoFar() const;

private:
    std::string OutDir_;
    pid_t Pid_ = -1;
    bool Reaped_ = false;
    int WaitStatus_ = 0;
};
