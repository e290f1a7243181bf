// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiWaiter.h"

#include <algorithm>

#include <wx/progdlg.h>

void GuiWaiter::Wait(WatchedWork& work, std::chrono::milliseconds upTo)
{
    (void)work;  // its news is carried out after each slice
    Pump_.DispatchFor(std::min(upTo, Slice));
}

bool ProgressDialogWaiter::Watching()
{
    return Leave_ == Leave::Never || Dialog_.IsShown();
}

void ProgressDialogWaiter::PassEnded(bool workerShowsProgress)
{
    // A stopped dialog keeps its last text until the stop is settled.
    if (!workerShowsProgress && Dialog_.IsShown() && !Dialog_.WasCancelled())
        Dialog_.Pulse();
}
