// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListChange.h"

#include <cerrno>

#include <wx/translation.h>

#include "IntentRecovery.h"
#include "ListFile.h"
#include "SystemError.h"

namespace {

wxString ListReadFailure(const DriveFolder& folder, const ListFileRead& read)
{
    const wxString path = folder.PathOf(wxString::FromAscii(ListFileName));
    if (read.Result == ListFileRead::Status::NotRegular)
        return wxString::Format(_("%s is not a regular file"), path);
    return wxString::Format(_("Could not read the list file \"%s\": %s"), path,
                            SystemReason(read.Error));
}

} // namespace

ListChange::ListChange(const wxString& folder, const FolderLockWait& wait) : Parts_(folder)
{
    if (!Folder().IsOpen()) {
        Begun_ = Outcome::Failure(
            FileFailure(_("Could not open the folder"), folder, Folder().OpenError()));
        return;
    }
    int error = 0;
    Lock_ = FolderLock::Take(Folder(), wait.Stop, wait.Waiting, error);
    if (error == ECANCELED) {
        Begun_ = Outcome::Stop();
        return;
    }
    if (!Lock_.Held()) {
        Begun_ = Outcome::Failure(FileFailure(_("Could not lock the folder"), folder, error));
        return;
    }
    // A change another zandrel left cut short is finished (or undone) before this one looks.
    const RecoveryReport recovered = RecoverChange(Folder());
    Notice_ = recovered.Notice;
    if (!recovered.Ok()) {
        Begun_ = Outcome::Failure(UnfinishedChangeRefusal(Folder(), recovered.Problem));
        return;
    }
    Begun_ = ReadList();
}

Outcome ListChange::ReadList()
{
    const ListFileRead read = ReadListFile(Folder(), ListFileAccess::ReadOnly);
    if (read.Result == ListFileRead::Status::Missing)
        return Outcome::Success();
    if (read.Result != ListFileRead::Status::Read)
        return Outcome::Failure(ListReadFailure(Folder(), read));
    List_ = DecodeListFile(read.Bytes, read.Bytes.size());
    return Outcome::Success();
}

Outcome ListChange::Write(const std::vector<GameEntry>& entries) const
{
    return ReplaceList(Folder(), entries);
}

Outcome ListChange::FindRecord(GameList& current, const RecordPick& pick,
                               std::size_t& index) const
{
    if (!Begun_.Ok())
        return Begun_;
    current = List_;
    return pick.Find(current.Entries, index);
}

Outcome ListChange::Noted(Outcome result) const
{
    const bool told = result.Ok() || result.Result == Outcome::Kind::Refused ||
                      result.Result == Outcome::Kind::Failed;
    if (Notice_.empty() || !told)
        return result;
    wxString& text = result.Ok() ? result.Warning : result.Error;
    text = text.empty() ? Notice_ : Notice_ + wxT("\n") + text;
    return result;
}
