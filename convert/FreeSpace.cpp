#include "FreeSpace.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "FileSystemPath.h"
#include "SystemError.h"

namespace {

std::int64_t SpaceOfFile(const wxString& path)
{
    struct stat info {};
    if (::lstat(FileSystemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

} // namespace

wxString FreeSpaceProblem(const wxString& folder, std::int64_t imageSize,
                          const std::vector<wxString>& partPaths)
{
    struct statvfs info {};
    if (::statvfs(FileSystemPath(folder).c_str(), &info) != 0)
        return wxString::Format(_("Could not use the folder \"%s\": %s"), folder,
                                SystemReason(errno));
    // Some user-space file systems (fusefat among them) report no size at all: with no figure
    // to go by, the copies find out, and a full drive fails them as it would anyway.
    if (info.f_blocks == 0)
        return wxString();
    std::int64_t available = static_cast<std::int64_t>(info.f_bavail) * info.f_frsize;
    for (const wxString& path : partPaths)
        available += SpaceOfFile(path);
    if (imageSize <= available)
        return wxString();
    return wxString::Format(_("The game does not fit into \"%s\": it needs %s, but only %s are free."),
                            folder, wxFileName::GetHumanReadableSize(wxULongLong(imageSize), _("0 B")),
                            wxFileName::GetHumanReadableSize(wxULongLong(available), _("0 B")));
}
