// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeOpening.h"

#include <cerrno>

#include <wx/translation.h>

#include "IntentRecovery.h"
#include "SystemError.h"

// Starts a change in a fixed order: open folder, lock, recovery. Recovery runs under the lock,
// which stays in the caller's ChangeOpening, and its notice is stored even when recovery fails.
// NotedWith later puts that notice into the change's result.
Outcome OpenChange(const DriveFolder& folder, const wxString& path, const FolderLockWait& wait,
                   ChangeOpening& opening)
{
    if (!folder.IsOpen())
        return Outcome::Failure(
            FileFailure(_("Could not open the folder"), path, folder.OpenError()));
    int error = 0;
    opening.Lock = FolderLock::Take(folder, wait.Stop, wait.Waiting, error);
    if (error == ECANCELED)
        return Outcome::Stop();
    if (!opening.Lock.Held())
        return Outcome::Failure(FileFailure(_("Could not lock the folder"), path, error));
    const RecoveryReport recovered = RecoverChange(folder);
    opening.Notice = recovered.Notice;
    if (!recovered.Ok())
        return Outcome::Failure(UnfinishedChangeRefusal(folder, recovered.Problem));
    return Outcome::Success();
}

Outcome NotedWith(const wxString& notice, Outcome result)
{
    // Other outcomes, such as a stop, pass through unchanged and the notice is dropped.
    const bool told = result.Ok() || result.Result == Outcome::Kind::Refused ||
                      result.Result == Outcome::Kind::Failed;
    if (notice.empty() || !told)
        return result;
    // A reference into result, so the assignment below edits the returned outcome.
    wxString& text = result.Ok() ? result.Warning : result.Error;
    text = text.empty() ? notice : notice + wxT("\n") + text;
    return result;
}
