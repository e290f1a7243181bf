#include "PartReservation.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <wx/translation.h>

#include "FileSystemPath.h"
#include "SystemError.h"
#include "UniqueFd.h"

namespace {

// The drive really lacks the room, or failed; any other answer means it cannot reserve.
bool IsRealFailure(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EIO || error == EFBIG;
}

// Memory holds no clusters to interleave, and reserving it is no cheaper than writing it: on
// tmpfs a reservation only moves the page allocation of every part into one thread, before the
// parallel copies, where it took longer than the copies themselves.
bool KeepsNoLayout(int fd)
{
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return false;
    return info.f_type == TMPFS_MAGIC;
}

int Reserve(int fd, std::int64_t length)
{
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

wxString WriteFailure(const wxString& path, int error)
{
    return wxString::Format(_("Could not write the part file \"%s\": %s"), path,
                            SystemReason(error));
}

} // namespace

PartReservation ReserveParts(const std::vector<wxString>& partPaths,
                             const std::vector<PartRange>& plan, const std::atomic<bool>& stop)
{
    PartReservation outcome;
    // Every file is emptied first, so that an older game's parts give their space back before
    // the first reservation asks for it.
    std::vector<UniqueFd> parts;
    for (const wxString& path : partPaths) {
        if (stop.load())
            return outcome;
        UniqueFd part(::open(FileSystemPath(path).c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!part.IsOpen()) {
            outcome.Error = wxString::Format(_("Could not create the part file \"%s\": %s"), path,
                                             SystemReason(errno));
            return outcome;
        }
        outcome.Created.push_back(path);
        parts.push_back(std::move(part));
    }
    outcome.Reserved = !parts.empty() && !KeepsNoLayout(parts.front().Get());
    for (std::size_t i = 0; i < parts.size() && outcome.Reserved; ++i) {
        if (stop.load())
            return outcome;
        const int error = Reserve(parts[i].Get(), plan[i].Length);
        if (error != 0 && IsRealFailure(error)) {
            outcome.Error = WriteFailure(partPaths[i], error);
            return outcome;
        }
        outcome.Reserved = error == 0;
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (const int error = parts[i].Close()) {
            outcome.Error = WriteFailure(partPaths[i], error);
            return outcome;
        }
    return outcome;
}
