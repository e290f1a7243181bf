// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs a program as a child process and keeps track of its end. The constructor forks: the child
// redirects its output, sets its environment and folder and then becomes the program, while the
// parent goes on at once with the pid. WaitForExit polls for the end and stores the status, since
// a child can be reaped only once; Running and the destructor both go through it.
ProgramProcess::ProgramProcess(const std::string& program, const std::string& folder,
                               const std::string& home, const std::string& logFile,
                               const std::vector<std::string>& arguments, bool display)
{
    std::vector<char*> words{const_cast<char*>(program.c_str())};
    for (const std::string& word : arguments)
        words.push_back(const_cast<char*>(word.c_str()));
    // execv finds the end of the arguments by this null pointer.
    words.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
            close(log);
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);  // the handoff socket stays the test's
        if (!display)
            unsetenv("DISPLAY");
        setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus on the test's X server
        // As in a shell, 126 and 127 tell a failed start from the program's own status. _exit
        // skips the exit handlers and buffered output copied from the parent.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), words.data());
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess()
{
    if (Running()) {
        // The wait after the kill reaps the child, which would otherwise stay a zombie.
        kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(5));
    }
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        // The child is asked before the clock is read, so a timeout of 0 still notices a program
        // that has ended.
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        else if (done < 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ProgramProcess::Running()
{
    // After a failed fork pid_ is -1, which waitpid would take to mean any child.
    return pid_ > 0 && !WaitForExit(std::chrono::milliseconds(0));
}

std::string ZandrelProgram()
{
    return ZANDREL_BINARY_DIR "/app/zandrel";
}
