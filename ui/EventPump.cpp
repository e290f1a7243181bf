// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventPump.h"

#include <wx/app.h>

EventPump::EventPump()
{
    if (!wxEventLoopBase::GetActive()) {
        OwnLoop_ = std::make_unique<wxGUIEventLoop>();
        // Declared after the loop, the activator is destroyed first, so the loop stops being the
        // active one before it is deleted.
        Activator_ = std::make_unique<wxEventLoopActivator>(OwnLoop_.get());
    }
}

void EventPump::DispatchFor(std::chrono::milliseconds slice)
{
    wxEventLoopBase::GetActive()->DispatchTimeout(static_cast<unsigned long>(slice.count()));
    wxTheApp->ProcessPendingEvents();
}
