// SPDX-License-Identifier: GPL-3.0-or-later
// A look at the test's X server from outside the program: its windows, their titles and
// icons, and the close request that a window manager's close box sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include <sys/types.h>

// One image of a window's icon as the window manager reads it: rows top to bottom, each pixel
// 0xAARRGGBB with straight (not premultiplied) alpha.
struct XIcon {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

class XWindows {
public:
    XWindows();  // the display in DISPLAY
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool Ok() const { return display_ != nullptr; }

    // Top-level windows of process `pid` that are on screen.
    std::vector<Window> ShownWindowsOf(pid_t pid);
    std::string Title(Window window);
    bool HasIcon(Window window);
    // Every image of the window's _NET_WM_ICON, in the order the window gives them.
    std::vector<XIcon> Icons(Window window);
    // What the close box does: WM_DELETE_WINDOW through WM_PROTOCOLS.
    void RequestClose(Window window);

    // The first shown window of `pid` titled `title`, waiting up to `timeout`; 0 if none.
    Window WaitForWindow(pid_t pid, const std::string& title, std::chrono::milliseconds timeout);
    std::vector<std::string> TitlesOf(pid_t pid);
    // The text of the PRIMARY selection as UTF-8, waiting up to `timeout` for its owner to
    // answer; nothing when no one holds it.
    std::optional<std::string> PrimarySelection(std::chrono::milliseconds timeout);

private:
    Atom AtomNamed(const char* name);
    Display* display_ = nullptr;
};
