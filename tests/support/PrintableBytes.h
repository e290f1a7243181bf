// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes shown on one line for test names and messages: printable ASCII as it is, every other
// byte as \xNN, so that a test list stays readable and one line per test.
#pragma once

#include <cstdio>
#include <string>

inline std::string PrintableBytes(const std::string& bytes)
{
    std::string shown;
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}
