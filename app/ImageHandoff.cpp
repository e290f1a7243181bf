// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageHandoff.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Far more than any real list of images, small enough that a stranger's flood costs nothing.
constexpr size_t LargestHandoff = 1 << 20;
// Also the backlog given to listen(). While this many connections are open, AcceptWaiting takes no
// more, and further senders wait in the kernel's queue.
constexpr size_t MostConnections = 8;
constexpr int PollMilliseconds = 100;

// A folder of this user's that no one else may write into (or, for the runtime folder, enter).
bool PrivateFolder(const char* path, mode_t closedBits)
{
    struct stat info {};
    // lstat does not follow links, so a symlink to a fitting folder is refused too. A folder of
    // mode 0755 passes with closedBits 0022 but not with 0077. A null path, from an unset
    // variable, gives false.
    return path && path[0] == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == getuid() && (info.st_mode & closedBits) == 0;
}

// Asks the kernel who is at the other end. Both sides use it: the sender before it writes, the
// listener before it keeps a connection.
bool PeerIsThisUser(int fd)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit as well, so a path exactly as long as sun_path is refused. The
    // empty path of a failed HandoffSocketPath ends here too.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a listener that went away into an error return; a plain send would
        // raise SIGPIPE and end the process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// A leftover of a copy that ended without cleaning up: only this user's socket is removed.
void RemoveStaleSocket(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid())
        unlink(path.c_str());
}

// Takes only what a NUL ends: "/a\0b\0/c" gives just "/a", since "b" is not absolute and "/c" has
// no end. Bytes that are not valid UTF-8 convert to an empty string and are skipped.
wxArrayString PathsIn(const std::string& bytes)
{
    wxArrayString paths;
    size_t start = 0;
    for (size_t end = bytes.find('\0'); end != std::string::npos;
         start = end + 1, end = bytes.find('\0', start)) {
        const wxString path = wxString::FromUTF8(bytes.data() + start, end - start);
        if (!path.empty() && path[0] == '/')
            paths.Add(path);
    }
    return paths;
}

} // namespace

std::string HandoffSocketPath()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); PrivateFolder(runtime, 0077))
        return std::string(runtime) + "/zandrel-kestal.socket";
    if (const char* home = std::getenv("HOME"); PrivateFolder(home, 0022))
        return std::string(home) + "/.zandrel-kestal.socket";
    return {};
}

// True means that the kernel took all the bytes, not that the running copy has opened the images.
bool HandImagesOver(const std::string& socketPath, const wxArrayString& images)
{
    std::string bytes;
    for (const wxString& image : images) {
        const wxScopedCharBuffer path = image.utf8_str();
        bytes.append(path.data(), path.length());
        bytes.push_back('\0');
    }
    sockaddr_un address;
    if (bytes.size() > LargestHandoff || !FillAddress(socketPath, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The order matters: no path is sent before the listener is known to be this user's.
    const bool handed = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                        && PeerIsThisUser(fd) && SendAll(fd, bytes);
    // Closing is the end mark of the handoff: no length is sent, and ReadFrom takes the paths only
    // once recv returns 0.
    close(fd);
    return handed;
}

// Any failure leaves Socket_ at -1 and the timer stopped, so Listening() tells whether it worked.
ImageHandoffListener::ImageHandoffListener(std::string socketPath, std::function<bool()> ready,
                                           Delivery deliver)
    : Path_(std::move(socketPath)), Ready_(std::move(ready)), Deliver_(std::move(deliver))
{
    sockaddr_un address;
    if (!FillAddress(Path_, address))
        return;
    Socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Socket_ < 0)
        return;
    // bind fails on an existing file even when nobody listens on it. This would also remove a live
    // listener's socket, so OnInit makes its listener only once it holds the instance lock.
    RemoveStaleSocket(Path_);
    // Made 0600 from the start: no moment in which another user could connect.
    const mode_t mask = umask(0177);
    const bool bound = bind(Socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The mask belongs to the whole process; left at 0177 it would strip permissions from files
    // made later.
    umask(mask);
    if (!bound || listen(Socket_, static_cast<int>(MostConnections)) != 0) {
        close(Socket_);
        Socket_ = -1;
        return;
    }
    Timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    Timer_.Start(PollMilliseconds);
}

ImageHandoffListener::~ImageHandoffListener()
{
    StopListening();
}

// Runs from the close handler and again from the destructor. Socket_ at -1 keeps the second call
// from unlinking a file that a newer copy may have made at the same path.
void ImageHandoffListener::StopListening()
{
    Timer_.Stop();
    for (const Connection& connection : Connections_)
        close(connection.Fd);
    Connections_.clear();
    if (Socket_ >= 0) {
        close(Socket_);
        unlink(Path_.c_str());
        Socket_ = -1;
    }
}

// Delivery comes last because it may run a nested event loop that calls Poll again. By then this
// call's walk over Connections_ is over, so the nested one can erase from it without breaking an
// iterator in use.
void ImageHandoffListener::Poll()
{
    AcceptWaiting();
    for (auto it = Connections_.begin(); it != Connections_.end();) {
        if (ReadFrom(*it)) {
            ++it;
        } else {
            close(it->Fd);
            it = Connections_.erase(it);
        }
    }
    DeliverWaiting();
}

void ImageHandoffListener::AcceptWaiting()
{
    while (Connections_.size() < MostConnections) {
        const int fd = accept4(Socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (PeerIsThisUser(fd))
            Connections_.push_back({fd, {}});
        else
            close(fd);
    }
}

// Reads until the socket is empty (true, the bytes stay for the next tick), the sender closes
// (paths queued, false) or something fails (bytes dropped, false).
bool ImageHandoffListener::ReadFrom(Connection& connection)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = recv(connection.Fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            connection.Bytes.append(buffer, static_cast<size_t>(n));
            if (connection.Bytes.size() > LargestHandoff)
                return false;  // dropped whole: no part of an oversized handoff is taken
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n < 0)
            return false;  // cut off: what came may be half a path
        break;             // the sender is done
    }
    // Split only at the end of the stream, so a path that arrived across two recv calls is whole.
    const wxArrayString paths = PathsIn(connection.Bytes);
    for (const wxString& path : paths)
        Waiting_.Add(path);
    return false;
}

void ImageHandoffListener::DeliverWaiting()
{
    // Nothing is lost by returning: the paths stay in Waiting_ for a later tick, and handoffs that
    // arrive meanwhile join them in one delivery.
    if (Waiting_.empty() || Delivering_ || !Ready_())
        return;
    // Emptied before Deliver_ runs, as a nested Poll may add new paths to Waiting_ during the
    // delivery.
    const wxArrayString images = std::move(Waiting_);
    Waiting_.clear();
    Delivering_ = true;  // a box the delivery shows runs the loop, and this timer, again
    Deliver_(images);
    Delivering_ = false;
}
