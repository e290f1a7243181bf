// SPDX-License-Identifier: GPL-3.0-or-later
// A shell command of a test (mkfs, mount, mtools), run to its end with its output kept.
#pragma once

#include <string>

struct CommandOutput {
    int Status = -1;   // exit status; -1 when it did not exit
    std::string Text;  // stdout and stderr together
};

CommandOutput RunCapturing(const std::string& command);
