// SPDX-License-Identifier: GPL-3.0-or-later
#include "XWindows.h"

#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

// Looks at the windows of an X server and asks them to close, over one connection that the
// constructor opens and the destructor closes. Lookups by process start from the children of the
// root window and keep those that are viewable and carry the wanted _NET_WM_PID; titles are then
// read window by window, and WaitForWindow repeats the lookup until its deadline. Property reads
// share one pattern: Xlib allocates the reply, the values are copied out, and XFree releases it.
// The other methods use the connection directly, so Ok() has to be true before they are called.
XWindows::XWindows() : display_(XOpenDisplay(nullptr)) {}

XWindows::~XWindows()
{
    if (display_)
        XCloseDisplay(display_);
}

Atom XWindows::AtomNamed(const char* name)
{
    // False lets the server create an atom that does not exist yet, so a name no client has used
    // still gives a usable atom and not None.
    return XInternAtom(display_, name, False);
}

std::vector<Window> XWindows::ShownWindowsOf(pid_t pid)
{
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The server gives the direct children of the root in stacking order, lowest first, and the
    // result keeps that order.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return found;
    const Atom pidAtom = AtomNamed("_NET_WM_PID");
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // IsViewable means that the window and all its ancestors are mapped; it may still be
        // covered by others.
        if (!XGetWindowAttributes(display_, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Success alone proves little: a window without the property also returns it, with no
        // items. Count and format are therefore checked before the value is read.
        if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success
            && data && items == 1 && format == 32
            && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found.push_back(children[i]);
        // A reply that failed the tests above may still have been allocated, so it is freed here
        // whatever the outcome.
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

std::string XWindows::Title(Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is in 32-bit units: 1024 reads at most 4096 bytes, and a longer title is cut
    // there. A window with no such property, or one of another type, gives an empty title.
    if (XGetWindowProperty(display_, window, AtomNamed("_NET_WM_NAME"), 0, 1024, False,
                           AtomNamed("UTF8_STRING"), &type, &format, &items, &after, &data)
            == Success
        && data)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data)
        XFree(data);
    return title;
}

bool XWindows::HasIcon(Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Width and height come first, so more than two items means pixel data follows. A 16x16 icon
    // has 2 + 256 = 258 items; four are fetched, which is enough to tell.
    const bool has = XGetWindowProperty(display_, window, AtomNamed("_NET_WM_ICON"), 0, 4, False,
                                        XA_CARDINAL, &type, &format, &items, &after, &data)
                         == Success
                     && items > 2;
    if (data)
        XFree(data);
    return has;
}

std::vector<XIcon> XWindows::Icons(Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<XIcon> icons;
    // Xlib hands 32-bit items over as longs, whatever the size of a long.
    if (XGetWindowProperty(display_, window, AtomNamed("_NET_WM_ICON"), 0, 1L << 24, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        unsigned long at = 0;
        // Images lie back to back, each as width, height and pixels. A 2x1 image and then a 1x1
        // one make 7 items: at goes 0, 2, 4, then 6, 7, where no further header fits.
        while (at + 2 <= items) {
            XIcon icon;
            icon.Width = static_cast<int>(values[at]);
            icon.Height = static_cast<int>(values[at + 1]);
            at += 2;
            const unsigned long count = static_cast<unsigned long>(icon.Width) * icon.Height;
            // The loop condition keeps at within items, so the subtraction cannot wrap, while at +
            // count could.
            if (count > items - at)
                break;  // a truncated image: nothing after it can be read either
            for (unsigned long i = 0; i < count; ++i)
                icon.Pixels.push_back(static_cast<std::uint32_t>(values[at + i]));
            at += count;
            icons.push_back(std::move(icon));
        }
    }
    if (data)
        XFree(data);
    return icons;
}

void XWindows::RequestClose(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = AtomNamed("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(AtomNamed("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    // No reply is awaited, so without the flush the request could stay in Xlib's output buffer.
    XFlush(display_);
}

Window XWindows::WaitForWindow(pid_t pid, const std::string& title,
                               std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The test comes last, so even a timeout of zero looks once; the sleep can carry the wait some
    // 50 ms past the deadline.
    do {
        XSync(display_, False);
        for (Window w : ShownWindowsOf(pid))
            if (Title(w) == title)
                return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

std::vector<std::string> XWindows::TitlesOf(pid_t pid)
{
    XSync(display_, False);
    std::vector<std::string> titles;
    for (Window w : ShownWindowsOf(pid))
        titles.push_back(Title(w));
    return titles;
}

// The server stores no selection text: its owner writes it into a property of the asking window
// and reports with SelectionNotify. The small window made here is never mapped and exists just to
// receive that answer.
std::optional<std::string> XWindows::PrimarySelection(std::chrono::milliseconds timeout)
{
    const Window asker = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1,
                                             0, 0, 0);
    const Atom into = AtomNamed("ZANDREL_TEST_SELECTION");
    const Atom utf8 = AtomNamed("UTF8_STRING");
    XConvertSelection(display_, XA_PRIMARY, utf8, into, asker, CurrentTime);
    std::optional<std::string> text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XEvent event;
    while (std::chrono::steady_clock::now() < deadline) {
        // This call does not block, and it flushes the output buffer when no match is queued,
        // which sends the conversion request on the first pass.
        if (!XCheckTypedWindowEvent(display_, asker, SelectionNotify, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A property of None means the request was refused or nobody owns the selection, so text
        // stays empty. Up to 65536 * 4 = 262144 bytes are read.
        if (event.xselection.property != None
            && XGetWindowProperty(display_, asker, into, 0, 1 << 16, True, AnyPropertyType,
                                  &type, &format, &items, &after, &data) == Success
            && data) {
            text = std::string(reinterpret_cast<const char*>(data), items);
        }
        if (data)
            XFree(data);
        break;
    }
    XDestroyWindow(display_, asker);
    return text;
}
