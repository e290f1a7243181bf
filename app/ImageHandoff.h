// SPDX-License-Identifier: GPL-3.0-or-later
// Images handed from a new start to the copy that already runs: a Unix socket only this user
// can reach, in XDG_RUNTIME_DIR (else the home folder), carrying absolute paths each ended by a
// NUL byte.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/timer.h>

// Where the running copy listens; empty when no folder fit for it is found (the folder must
// belong to this user and be closed to others).
std::string HandoffSocketPath();

// Hands `images` to the copy listening at `socketPath`; false when none listens there (or it
// is another user's), or the images do not fit in one handoff.
bool HandImagesOver(const std::string& socketPath, const wxArrayString& images);

// The running copy's end: polled from the GUI loop, never blocking it. Each complete handoff
// goes to `deliver` once `ready` says the dialog can take it.
class ImageHandoffListener {
public:
    using Delivery = std::function<void(const wxArrayString& images)>;
    ImageHandoffListener(std::string socketPath, std::function<bool()> ready, Delivery deliver);
    ~ImageHandoffListener();
    ImageHandoffListener(const ImageHandoffListener&) = delete;
    ImageHandoffListener& operator=(const ImageHandoffListener&) = delete;

    bool Listening() const { return Socket_ >= 0; }
    void StopListening();  // closes the socket and removes its file

private:
    struct Connection {
        int Fd;
        std::string Bytes;
    };
    void Poll();
    void AcceptWaiting();
    bool ReadFrom(Connection& connection);  // false once the connection is over
    void DeliverWaiting();

    std::string Path_;
    std::function<bool()> Ready_;
    Delivery Deliver_;
    int Socket_ = -1;
    std::vector<Connection> Connections_;
    wxArrayString Waiting_;
    bool Delivering_ = false;
    wxTimer Timer_;
};
