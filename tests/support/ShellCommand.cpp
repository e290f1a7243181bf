// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellCommand.h"

#include <cstdio>
#include <sys/wait.h>

// Runs a command through popen and collects its output until end of file, then takes the exit
// status. Status stays -1 when the pipe cannot be opened.
CommandOutput RunCapturing(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Text.append(buffer, got);
    const int status = ::pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
