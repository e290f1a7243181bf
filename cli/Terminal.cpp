// SPDX-License-Identifier: GPL-3.0-or-later
#include "Terminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <wx/msgout.h>
#include <wx/translation.h>

#include "OutputCheck.h"

namespace {

// A path that is not UTF-8 may stand in any message; its stray bytes print as \xNN.
std::string Shown(const wxString& text)
{
    return Utf8(RawBytesVisible(text));
}

void WriteErr(const wxString& text)
{
    const std::string bytes = Shown(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

class ConsoleMessageOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override
    {
        wxString line = text;
        line.Trim();
        if (!line.empty())
            ReportError(line);
    }
};

std::atomic<int> Received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free number");
StopToken Stop;

// The number is noted before the request is raised, so whoever sees the request sees it too.
extern "C" void NoteStopSignal(int signalNumber)
{
    int none = 0;
    Received.compare_exchange_strong(none, signalNumber);
    Stop.Raise();
}

} // namespace

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

void PrintOut(const wxString& text)
{
    WriteOutput(Shown(text));
}

void PrintErr(const wxString& text)
{
    WriteErr(text);
    std::fflush(stderr);
}

void PrintOutLine(const wxString& text)
{
    WriteOutput(Shown(text + wxT("\n")));
}

void ReportError(const wxString& text)
{
    FlushOutput();
    PrintErr(wxT("zandrel-cli: ") + text + wxT("\n"));
}

void InstallConsoleMessageOutput()
{
    delete wxMessageOutput::Set(new ConsoleMessageOutput);
}

void InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the copies look at the request between blocks
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // the terminal closed: stop as cleanly as for Ctrl-C
}

const StopToken& StopRequest()
{
    return Stop;
}

int StopSignalNumber()
{
    return Received.load();
}
