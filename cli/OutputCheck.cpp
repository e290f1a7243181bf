// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputCheck.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <wx/translation.h>

#include "CommandLine.h"
#include "SystemError.h"
#include "Terminal.h"

namespace {

int OutputError = 0;  // the errno of the first write or close that failed, 0 while none did
bool Finished = false;

void NoteFailure()
{
    if (OutputError == 0)
        OutputError = errno != 0 ? errno : EIO;
}

} // namespace

void WriteOutput(const std::string& bytes)
{
    if (Finished || bytes.empty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout))
        NoteFailure();
}

void FlushOutput()
{
    if (Finished)
        return;
    errno = 0;
    if (std::fflush(stdout) != 0)
        NoteFailure();
}

int FinishOutput(int status)
{
    FlushOutput();
    Finished = true;
    errno = 0;
    // The close is where a file system that defers its writes reports one that failed.
    if (std::fclose(stdout) != 0)
        NoteFailure();
    if (OutputError == 0)
        return status;
    if (OutputError == EPIPE)
        return status == ExitSuccess ? ExitForSignal(SIGPIPE) : status;
    ReportError(wxString::Format(_("cannot write the output: %s"), SystemReason(OutputError)));
    return status == ExitSuccess ? ExitFailed : status;
}
