// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the GUI alive while its thread waits for work done elsewhere: dispatches the pending
// events (and the X server's) in short slices, under the active event loop or one of its own.
#pragma once

#include <chrono>
#include <memory>

#include <wx/evtloop.h>

class EventPump {
public:
    EventPump();

    void DispatchFor(std::chrono::milliseconds slice);

private:
    std::unique_ptr<wxGUIEventLoop> OwnLoop_;
    std::unique_ptr<wxEventLoopActivator> Activator_;
};
