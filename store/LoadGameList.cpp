#include "zandrelProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ListFileDecode.h"
#include "OwnerWrite.h"
#include "PartFiles.h"
#include "Text.h"

namespace {

// Read-write as the loader has always opened it; a drive mounted read-only still shows its
// games (read-only), so a failed change can be followed by a list that shows the truth.
int OpenListFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != EROFS)
        return fd;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// As many bytes as the file holds, or fewer when a read fails or the file ends early.
std::string ReadUpTo(int fd, std::uint64_t length)
{
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

GameList* zandrelProcess::LoadGameList(const wxString& folder)
{
    CurrentList = std::make_unique<GameList>();
    const auto path = NativePath(ListFilePath(folder));
    struct stat status {};
    if (!path || ::stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return CurrentList.get();

    (void)AddOwnerWriteBit(*path);  // lists copied from elsewhere may be read-only
    const int fd = OpenListFile(*path);
    if (fd < 0)
        return CurrentList.get();
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_size > 0) {
        const auto length = static_cast<std::uint64_t>(opened.st_size);
        *CurrentList = DecodeListFile(ReadUpTo(fd, length), length);
    }
    ::close(fd);
    return CurrentList.get();
}
