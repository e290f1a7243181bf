#include "DriveAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "Terminal.h"
#include "SystemError.h"
#include "Text.h"
#include "PartFiles.h"

wxString FolderProblem(const wxString& folder)
{
    struct stat info {};
    if (folder.empty())
        return _("the folder name is empty");
    if (::stat(folder.fn_str(), &info) != 0)
        return wxString::Format(_("cannot use the folder %s: %s"), Quoted(folder),
                                SystemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return wxString::Format(_("%s is not a folder"), Quoted(folder));
    return wxString();
}

namespace {

// The reason a list file that exists could not be loaded, found by trying what loading tries.
wxString ListFileProblem(const wxString& listPath)
{
    const int fd = ::open(listPath.fn_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return wxString::Format(_("cannot open %s: %s"), Quoted(listPath), SystemReason(errno));
    ::close(fd);
    return wxString::Format(_("cannot read %s"), Quoted(listPath));
}

} // namespace

const GameList* LoadDriveList(zandrelProcess& process, const wxString& folder, wxString& error)
{
    const GameList* list = process.LoadGameList(folder);
    if (list->Valid)
        return list;
    const wxString listPath = ListFilePath(folder);
    struct stat info {};
    if (::stat(listPath.fn_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return list;  // no list file, or an empty one: no games
    error = ListFileProblem(listPath);
    return nullptr;
}

const GameList* OpenDrive(zandrelProcess& process, const wxString& folder)
{
    const wxString problem = FolderProblem(folder);
    if (!problem.empty()) {
        ReportError(problem);
        return nullptr;
    }
    wxString error;
    const GameList* list = LoadDriveList(process, folder, error);
    if (!list)
        ReportError(error);
    return list;
}
