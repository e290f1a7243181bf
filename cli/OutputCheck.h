// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli's standard output, checked: a script that reads it must not take a cut-short
// output (a full disk, a failing pipe) for the whole of it.
#pragma once

#include <string>

// Writes the bytes on stdout; the reason of the first write that fails is kept for the end.
void WriteOutput(const std::string& bytes);

// Hands what stdout holds to the system, so that it comes before a line on stderr.
void FlushOutput();

// The end of stdout, once the command has run: flushed and closed. When a write or the close
// failed, "cannot write the output: <reason>" goes to stderr and a status of success becomes a
// failure. A reader that left early (a closed pipe while SIGPIPE is ignored) is no fault of the
// run: it ends quietly, with the status the signal would have given. Nothing is written on
// stdout afterwards.
int FinishOutput(int status);
