#include "ExportToTarget.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "GameExport.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the target, followed through links, is a file the game or the list needs.
bool IsDriveFile(const DriveFolder& drive, const GameEntry& entry, const struct stat& target)
{
    std::vector<wxString> names{wxString(ListFileName), wxString(BackupFileName)};
    if (const auto stem = RecordPartStem(entry))
        for (unsigned i = 0; i < entry.Parts; ++i)
            names.push_back(PartFileName(*stem, i));
    for (const wxString& name : names) {
        struct stat info {};
        if (drive.Stat(name, info) == 0 && SameFile(info, target))
            return true;
    }
    return false;
}

// A name in the target's folder that nothing else uses; ExportGame creates it exclusively.
wxString TemporaryBeside(const wxString& target)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    const wxFileName name(target);
    for (;;) {
        wxFileName temporary(name);
        temporary.SetFullName(wxString::Format(wxT(".%s.%016llx.part"), name.GetFullName(),
                                               static_cast<unsigned long long>(random())));
        const auto native = NativePath(temporary.GetFullPath());
        struct stat info {};
        if (!native || ::lstat(native->c_str(), &info) != 0)
            return temporary.GetFullPath();
    }
}

} // namespace

Outcome ExportToTarget(const DriveFolder& drive, const GameEntry& entry, const wxString& target,
                       const StopToken& stop, ByteCount* count)
{
    const auto native = NativePath(target);
    if (!native)
        return Outcome::Failure(FileFailure(_("cannot create"), VisibleText(target), EILSEQ));
    struct stat existing {};
    if (::stat(native->c_str(), &existing) == 0 && IsDriveFile(drive, entry, existing))
        return Outcome::Refusal(wxString::Format(
            _("%s is a file of the drive's games; it is not overwritten"), Quoted(target)));

    const wxString temporary = TemporaryBeside(target);
    Outcome result = ExportGame(drive, entry, temporary, stop, count);
    if (!result.Ok()) {
        // The messages name the file the user chose, not the temporary one.
        result.Error.Replace(Quoted(temporary), Quoted(target));
        return result;
    }
    const auto nativeTemporary = NativePath(temporary);
    if (std::rename(nativeTemporary->c_str(), native->c_str()) != 0) {
        const int error = errno;
        ::unlink(nativeTemporary->c_str());
        return Outcome::Failure(FileFailure(_("cannot create"), VisibleText(target), error));
    }
    return result;
}
