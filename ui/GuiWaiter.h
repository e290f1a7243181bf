// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI's way of waiting for a worker: the GUI thread keeps dispatching its events (and the X
// server's) in short slices, so windows repaint and buttons answer throughout.
#pragma once

#include "EventPump.h"
#include "RunLoop.h"

class wxProgressDialog;

class GuiWaiter : public Waiter {
public:
    static constexpr std::chrono::milliseconds Slice{20};

    void Wait(WatchedWork& work, std::chrono::milliseconds upTo) override;

private:
    EventPump Pump_;
};

// A conversion's wait under its progress dialog: the gauge pulses at each pass until the
// worker shows its own progress. With `Leave::WhenHidden` the loop leaves once the dialog is
// hidden (a failure box took its place).
class ProgressDialogWaiter : public GuiWaiter {
public:
    enum class Leave { Never, WhenHidden };

    ProgressDialogWaiter(wxProgressDialog& dialog, Leave leave) : Dialog_(dialog), Leave_(leave) {}

    bool Watching() override;
    void PassEnded(bool workerShowsProgress) override;

private:
    wxProgressDialog& Dialog_;
    Leave Leave_;
};
