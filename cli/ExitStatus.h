// The exit statuses of zandrel-cli, as scripts rely on them.
#pragma once

constexpr int ExitSuccess = 0;  // the operation did what was asked
constexpr int ExitFailed = 1;   // the operation failed; one line on stderr says why
constexpr int ExitUsage = 2;    // the command line was wrong; the usage follows on stderr

// A run stopped by a signal ends with 128 + the signal's number, as shells report it.
constexpr int ExitForSignal(int signalNumber) { return 128 + signalNumber; }
