// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveAccess.h"

#include <cerrno>
#include <sys/stat.h>

#include <wx/translation.h>

#include "IntentRecovery.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "Terminal.h"
#include "Text.h"

wxString FolderFailure(const wxString& folder, int error)
{
    return wxString::Format(_("cannot use the folder %s: %s"), Quoted(folder), SystemReason(error));
}

wxString FolderProblem(const wxString& folder)
{
    struct stat info {};
    if (folder.empty())
        return _("the folder name is empty");
    const auto native = NativePath(folder);
    if (!native)
        return FolderFailure(folder, EILSEQ);
    if (::stat(native->c_str(), &info) != 0)
        return FolderFailure(folder, errno);
    if (!S_ISDIR(info.st_mode))
        return wxString::Format(_("%s is not a folder"), Quoted(folder));
    return wxString();
}

const GameList* LoadDriveList(zandrelProcess& process, const wxString& folder, wxString& error)
{
    // A change another zandrel left cut short is finished first, where the drive allows it
    // at once; it is said once, on its own line.
    const RecoveryReport recovered = RecoverIfFree(DriveFolder(folder));
    if (!recovered.Notice.empty())
        PrintErr(recovered.Notice + wxT("\n"));
    ListFileRead read;
    const GameList* list = process.LoadGameList(folder, &read);
    const wxString partial = PartialRecordWarning(read, ListFilePath(folder));
    if (!partial.empty())
        ReportError(_("warning: ") + partial);
    if (list->Valid)
        return list;
    // No list file, or an empty one: no games. Any other list that did not load says why.
    error = ListFileProblem(read, ListFilePath(folder));
    return error.empty() ? list : nullptr;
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
