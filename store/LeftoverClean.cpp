// SPDX-License-Identifier: GPL-3.0-or-later
#include "LeftoverClean.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "FileHold.h"
#include "LeftoverFiles.h"
#include "ListFile.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// A kept ".old" part shares the leftovers' heading but may be a game's only copy.
bool IsNewFileName(const wxString& name)
{
    return name.EndsWith(wxT(".new")) && name != wxT(".new");
}

// The listed name still names a leftover of an add: a part's ".new" beside the parts, or a
// "*.new" of an image folder; never a path that leads elsewhere.
bool StillLeftoverName(const LeftoverPlace& place)
{
    const wxString& name = place.Name();
    if (name.find('/') != wxString::npos || !IsNewFileName(name))
        return false;
    return place.InImageFolder() || IsLeftoverPartName(name);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// 0 with `bytes` freed, or the errno of the step that failed.
int RemoveUnheld(const LeftoverPlace& place, std::uint64_t& bytes)
{
    UniqueFd held;
    if (const int error = HoldUnheldFile(place.Folder(), place.Name(), held))
        return error;
    // The name must still be the file held: the lock keeps adds off it, this makes sure.
    struct stat opened {}, named {};
    if (::fstat(held.Get(), &opened) != 0)
        return errno;
    if (const int error = place.Folder().Stat(place.Name(), named, AT_SYMLINK_NOFOLLOW))
        return error;
    if (!SameFile(opened, named))
        return EBUSY;
    bytes = static_cast<std::uint64_t>(opened.st_size);
    return place.Folder().Remove(place.Name());
}

int RemoveTemporary(const DriveFolder& drive, const wxString& name, std::uint64_t& bytes)
{
    const auto native = NativePath(name);
    if (!native || !IsTemporaryFileName(*native))
        return EINVAL;
    struct stat info {};
    if (const int error = drive.Stat(*native, info, AT_SYMLINK_NOFOLLOW))
        return error;
    if (!S_ISREG(info.st_mode))
        return EEXIST;
    bytes = static_cast<std::uint64_t>(info.st_size);
    return drive.Remove(*native);
}

void Tally(LeftoverClean& clean, const wxString& name, int error, std::uint64_t bytes)
{
    if (error == 0) {
        clean.Removed.push_back(name);
        clean.RemovedBytes += bytes;
    } else if (error == EWOULDBLOCK) {
        clean.InUse.push_back(name);
    } else if (error == ENOENT) {
        clean.Gone.push_back(name);
    } else {
        clean.Failed.push_back(wxString::Format(_("Could not remove %s: %s"), Quoted(name),
                                                SystemReason(error)));
    }
}

} // namespace

std::vector<wxString> RemovableFiles(const StrayFiles& listed)
{
    std::vector<wxString> names;
    for (const wxString& name : listed.Leftovers)
        if (IsNewFileName(name))
            names.push_back(name);
    names.insert(names.end(), listed.Temporary.begin(), listed.Temporary.end());
    return names;
}

LeftoverClean CleanLeftovers(const DriveFolder& drive, const FolderLock& lock,
                             const StrayFiles& listed)
{
    (void)lock;  // held by the caller for the whole clean
    LeftoverClean clean;
    for (const wxString& name : listed.Leftovers) {
        if (!IsNewFileName(name))
            continue;  // a kept part: listed, never removed
        const LeftoverPlace place(drive, name);
        std::uint64_t bytes = 0;
        const int error = StillLeftoverName(place) ? RemoveUnheld(place, bytes) : EINVAL;
        Tally(clean, name, error, bytes);
    }
    for (const wxString& name : listed.Temporary) {
        std::uint64_t bytes = 0;
        const int error = RemoveTemporary(drive, name, bytes);
        Tally(clean, name, error, bytes);
    }
    if (!clean.Removed.empty())
        (void)drive.Sync();  // a removal lost to a power cut is found by the next check again
    return clean;
}

wxString LeftoverCleanText(const LeftoverClean& clean)
{
    wxString text;
    if (clean.Removed.empty())
        text += _("Nothing was removed.") + wxT("\n");
    else
        text += wxString::Format(_("Removed (%s freed):"), ByteSizeText(clean.RemovedBytes)) +
                wxT("\n");
    for (const wxString& name : clean.Removed)
        text += wxT("  ") + VisibleText(name) + wxT("\n");
    for (const wxString& name : clean.InUse)
        text += wxString::Format(_("Left %s: a running zandrel is writing it."), Quoted(name)) +
                wxT("\n");
    for (const wxString& failure : clean.Failed)
        text += failure + wxT("\n");
    return text;
}
