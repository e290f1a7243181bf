// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveSpace.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "NewPartFile.h"
#include "SystemError.h"
#include "UniqueFd.h"

namespace {

std::int64_t SpaceOfFile(const DriveFolder& drive, const wxString& name)
{
    struct stat info {};
    if (drive.Stat(name, info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

wxString HumanSize(std::int64_t bytes)
{
    // Never translated: the unit is the one wxWidgets writes for every other size.
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), _("0 B"));
}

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

PartReservation Fail(PartReservation&& reservation, const wxString& text)
{
    reservation.Result = Outcome::Kind::Failed;
    reservation.Error = text;
    return std::move(reservation);
}

PartReservation Stopped(PartReservation&& reservation)
{
    reservation.Result = Outcome::Kind::Stopped;
    return std::move(reservation);
}

} // namespace

wxString FreeSpaceProblem(const DriveFolder& drive, std::int64_t imageSize,
                          const std::vector<wxString>& partNames)
{
    struct statvfs info {};
    if (::fstatvfs(drive.Fd(), &info) != 0)
        return FileFailure(_("Could not use the folder"), drive.Path(), errno);
    // Some user-space file systems (fusefat among them) report no size at all: with no figure
    // to go by, the copies find out, and a full drive fails them as it would anyway.
    if (info.f_blocks == 0)
        return wxString();
    std::int64_t available = static_cast<std::int64_t>(info.f_bavail) * info.f_frsize;
    for (const wxString& name : partNames)
        available += SpaceOfFile(drive, name);
    if (imageSize <= available)
        return wxString();
    return wxString::Format(_("The game does not fit into \"%s\": it needs %s, but only %s are free."),
                            drive.Path(), HumanSize(imageSize), HumanSize(available));
}

PartReservation ReserveParts(const DriveFolder& drive, const std::vector<wxString>& partNames,
                             const std::vector<PartRange>& plan, const StopToken& stop)
{
    PartReservation reservation;
    // Every file is made first, so that the leftovers of an earlier run give their space back
    // before the first reservation asks for it.
    std::vector<UniqueFd>& parts = reservation.Files;
    for (const wxString& name : partNames) {
        if (stop.Raised())
            return Stopped(std::move(reservation));
        NewPartFile part = CreateNewPartFile(drive, name);
        if (part.Taken)
            return Fail(std::move(reservation), _("Another zandrel is adding this game."));
        if (!part.File.IsOpen())
            return Fail(std::move(reservation), FileFailure(_("Could not create the part file"),
                                                            drive.PathOf(name), part.Error));
        reservation.Created.push_back(name);
        parts.push_back(std::move(part.File));
    }
    reservation.Reserved = !parts.empty() && !KeepsNoLayout(parts.front().Get());
    for (std::size_t i = 0; i < parts.size() && reservation.Reserved; ++i) {
        if (stop.Raised())
            return Stopped(std::move(reservation));
        const int error = Reserve(parts[i].Get(), plan[i].Length);
        if (error != 0 && IsRealFailure(error))
            return Fail(std::move(reservation), FileFailure(_("Could not write the part file"),
                                                 drive.PathOf(partNames[i]), error));
        reservation.Reserved = error == 0;
        reservation.Refused = error != 0;
    }
    return reservation;
}
