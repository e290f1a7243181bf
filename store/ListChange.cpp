// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListChange.h"

#include <utility>

#include <wx/translation.h>

#include "ChangeOpening.h"
#include "ListFile.h"
#include "SystemError.h"

namespace {

// Only called for a result other than Read and Missing; the error number is used just when the
// file is not of the wrong kind.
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
    ChangeOpening opening;
    Begun_ = OpenChange(Folder(), folder, wait, opening);
    // Moved into the member so that the lock outlives this constructor and is held while the list
    // is read and later written.
    Lock_ = std::move(opening.Lock);
    Notice_ = opening.Notice;
    // The list is read only once the opening has succeeded, because recovery may have changed it
    // until then.
    if (Begun_.Ok())
        Begun_ = ReadList();
}

Outcome ListChange::ReadList()
{
    const ListFileRead read = ReadListFile(Folder(), ListFileAccess::ReadOnly);
    // A missing list file is no failure: List_ stays as constructed and the change may begin.
    if (read.Result == ListFileRead::Status::Missing)
        return Outcome::Success();
    if (read.Result != ListFileRead::Status::Read)
        return Outcome::Failure(ListReadFailure(Folder(), read));
    List_ = DecodeListFile(read.Bytes, read.Bytes.size());
    return Outcome::Success();
}

Outcome ListChange::Write(const std::vector<GameEntry>& entries) const
{
    // List_ is not updated, so List() still gives what was read at the start.
    return ReplaceList(Folder(), entries);
}

Outcome ListChange::FindRecord(GameList& current, const RecordPick& pick,
                               std::size_t& index) const
{
    if (!Begun_.Ok())
        return Begun_;
    // A copy, so the caller can edit it and pass its entries to Write; `index` counts into this
    // copy. Neither is touched when the change could not begin.
    current = List_;
    return pick.Find(current.Entries, index);
}

Outcome ListChange::Noted(Outcome result) const
{
    return NotedWith(Notice_, std::move(result));
}
