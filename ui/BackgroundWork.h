// SPDX-License-Identifier: GPL-3.0-or-later
// Work that may take long (an export, a check of every part) done off the GUI thread while the
// GUI thread keeps dispatching its events under a progress dialog. The work reaches the GUI
// only through what it returns and the stop request it looks at.
#pragma once

#include <chrono>
#include <functional>

#include <wx/string.h>

#include "ByteCount.h"
#include "StopToken.h"

class wxWindow;

struct ProgressLook {
    wxString Title;
    wxString Message;
    bool CanStop = false;                  // an abort button raises the stop request
    std::chrono::milliseconds ShowAfter{0};  // quick work shows no dialog at all
    const ByteCount* Count = nullptr;        // the work's copy, on the gauge while it is known
};

// Runs `work` on a thread of its own and returns once it has ended. A progress dialog with the
// given look, pulsed (or showing the share of the look's count that is copied), shows from
// ShowAfter on; its abort button raises `stop`.
void RunInBackground(wxWindow* parent, const ProgressLook& look, StopToken& stop,
                     const std::function<void()>& work);
