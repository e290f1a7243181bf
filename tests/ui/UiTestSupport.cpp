// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiTestSupport.h"

#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>

void PumpEvents()
{
    // No event loop runs between tests; a temporary one lets wxYield do its work.
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> loop;
    // A loop that is already running is used as it stands and stays active afterwards; only the
    // temporary one is taken down.
    if (!active) {
        loop = std::make_unique<wxGUIEventLoop>();
        wxEventLoopBase::SetActive(loop.get());
    }
    // What a handler posts during one round is picked up by the next.
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    if (loop)
        wxEventLoopBase::SetActive(nullptr);
}

bool PumpUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until)
        PumpEvents();
    // Asked once more, so a condition met by the last pump before the deadline still counts.
    return done();
}

void ClickAt(wxWindow* window, const wxPoint& point, int button)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(point));
    PumpEvents();
    mouse.MouseClick(button);
    PumpEvents();
}

void DialogTest::SetUp()
{
    if (const char* old = std::getenv("HOME")) {
        // Tells an unset HOME from an empty one, so that TearDown can unset it again.
        hadHome = true;
        savedHome = old;
    }
    // Must come before the dialog is built, or its lock would land in the real home.
    setenv("HOME", home.Path().c_str(), 1);

    dialog = new zandrelDialog(nullptr, -1);
    dialog->Show();  // sends the init-dialog event, as ShowModal does
    PumpEvents();
}

void DialogTest::TearDown()
{
    if (dialog) {
        dialog->Hide();
        delete dialog;
        dialog = nullptr;
    }
    // Handles what the deletion left queued while HOME is still the temporary folder.
    PumpEvents();
    if (hadHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}
