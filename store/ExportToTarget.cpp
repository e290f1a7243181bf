// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportToTarget.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "GameExport.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// A name in the target's folder that nothing else uses; WriteExport creates it exclusively.
wxString TemporaryBeside(const wxString& target)
{
    // Seeded once per thread, so exports running in different threads share no generator state.
    thread_local std::mt19937_64 random{std::random_device{}()};
    const wxFileName name(target);
    for (;;) {
        wxFileName temporary(name);
        temporary.SetFullName(wxString::Format(wxT(".%s.%016llx.part"), name.GetFullName(),
                                               static_cast<unsigned long long>(random())));
        const auto native = NativePath(temporary.GetFullPath());
        // lstat looks at the name itself, so a link whose target is gone still counts as taken.
        // Any failure ends the search, not only a missing name: if the folder cannot be reached,
        // the create that follows fails and gives the reason.
        struct stat info {};
        if (!native || ::lstat(native->c_str(), &info) != 0)
            return temporary.GetFullPath();
    }
}

} // namespace

Outcome ReplaceWithWriter(const ExportSource& source, const wxString& target,
                          const StopToken& stop, ByteCount* count, ExportWriter write)
{
    // The temporary name lies in the target's own folder because rename(2) cannot move a file from
    // one file system to another.
    const wxString temporary = TemporaryBeside(target);
    Outcome result = write(source, temporary, stop, count);
    // Nothing is unlinked on this path: removing a partly written file is left to `write`.
    if (!result.Ok()) {
        // The messages name the file the user chose, not the temporary one.
        result.Error.Replace(Quoted(temporary), Quoted(target));
        return result;
    }
    const auto native = NativePath(target);
    const auto nativeTemporary = NativePath(temporary);
    if (std::rename(nativeTemporary->c_str(), native->c_str()) != 0) {
        // Kept before unlink, which may set errno itself and hide why the rename failed.
        const int error = errno;
        ::unlink(nativeTemporary->c_str());
        return Outcome::Failure(FileFailure(_("cannot create"), VisibleText(target), error));
    }
    return result;
}

namespace {

Outcome ReplaceWithExport(const ExportSource& source, const wxString& target,
                          const StopToken& stop, ByteCount* count)
{
    return ReplaceWithWriter(source, target, stop, count, WriteExport);
}

} // namespace

// ExportGame finds the game and calls back with its source; passing ReplaceWithExport makes that
// last step write beside the target and rename.
Outcome ExportToTarget(const wxString& folder, const RecordPick& pick, const wxString& target,
                       const FolderLockWait& wait, const StopToken& stop, ByteCount* count)
{
    return ExportGame(folder, pick, target, wait, stop, count, ReplaceWithExport);
}
