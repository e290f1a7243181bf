#include "CliRunner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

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

CliChild::CliChild(const std::vector<std::string>& args)
{
    char pattern[] = "/tmp/zandrel-cli-out-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    outDir_ = pattern;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (outDir_ + "/out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outDir_ + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string program = CliProgram();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

CliChild::~CliChild()
{
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    RunCommand("rm -rf '" + outDir_ + "'");
}

bool CliChild::Running()
{
    if (pid_ <= 0 || reaped_)
        return false;
    if (::waitpid(pid_, &waitStatus_, WNOHANG) == pid_)
        reaped_ = true;
    return !reaped_;
}

void CliChild::Signal(int signalNumber)
{
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, signalNumber);
}

CliResult CliChild::Wait()
{
    CliResult result;
    if (pid_ <= 0)
        return result;
    if (!reaped_ && ::waitpid(pid_, &waitStatus_, 0) == pid_)
        reaped_ = true;
    result.Exited = WIFEXITED(waitStatus_);
    result.Status = result.Exited ? WEXITSTATUS(waitStatus_) : -1;
    result.Out = ReadBytes(outDir_ + "/out");
    result.Err = ReadBytes(outDir_ + "/err");
    return result;
}
