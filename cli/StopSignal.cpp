/*
 * One atomic number carries all the state: the handler sets it and both queries read it, 0 meaning
 * that no signal has come.
 */
#include "StopSignal.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> Received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void NoteStopSignal(int signalNumber)
{
    int none = 0;
    // The exchange succeeds only while the number is 0, so a later SIGTERM cannot replace the
    // first SIGINT.
    Received.compare_exchange_strong(none, signalNumber);
}

} // namespace

void InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the copies look at the flag between blocks
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled()
{
    return Received.load() != 0;
}

int StopSignalNumber()
{
    return Received.load();
}
