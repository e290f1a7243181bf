// Ctrl-C during a long command: the handler only notes the signal; the command notices it
// between blocks, removes what it wrote and ends with 128 + the signal's number.
#pragma once

// Catches SIGINT and SIGTERM from now on.
void InstallStopSignals();

// True once SIGINT or SIGTERM has arrived.
bool StopSignalled();

// The signal that arrived, 0 when none.
int StopSignalNumber();
