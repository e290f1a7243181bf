// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovedCopy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "DriveSpace.h"
#include "FileIo.h"
#include "ImageDiscFacts.h"
#include "SystemError.h"
#include "Text.h"

Outcome CopyBytes(int in, const wxString& inPath, std::int64_t size, int out,
                  const wxString& outPath, std::vector<unsigned char>& block,
                  const StopToken& stop, ByteCount* count)
{
    for (std::int64_t done = 0; done < size;) {
        if (stop.Raised())
            return Outcome::Stop();
        const auto take = static_cast<std::size_t>(
            std::min<std::int64_t>(std::int64_t(block.size()), size - done));
        // Reads at its own offset, so the position of `in` does not matter, while `out` is written
        // from wherever it stands. A short read is fine: `done` moves on by what came and the loop
        // asks for the rest.
        const ssize_t got = ::pread(in, block.data(), take, done);
        // An end of file before `size` does not set errno, so EIO stands in for it.
        if (got <= 0)
            return Outcome::Failure(FileFailure(_("Could not read the image"), inPath,
                                                got == 0 ? EIO : errno));
        if (const int error = WriteAll(out, block.data(), static_cast<std::size_t>(got)))
            return Outcome::Failure(FileFailure(_("cannot write"), VisibleText(outPath), error));
        done += got;
        if (count)
            count->Done += got;
    }
    return Outcome::Success();
}

// "/mnt/usb/DVD" gives "DVD"; a path without a slash is returned whole, and one that cannot be
// converted gives an empty name.
std::string FolderNameOf(const DriveFolder& folder)
{
    const std::string path = NativePath(folder.Path()).value_or(std::string());
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

wxString RoomProblem(const DriveFolder& folder, const std::string& name, std::int64_t size)
{
    struct stat status {};
    // A link is looked at itself and not followed, so even one that points nowhere counts as a
    // name in use.
    if (folder.Stat(name, status, AT_SYMLINK_NOFOLLOW) == 0)
        return wxString::Format(_("%s already exists."),
                                VisibleText(folder.PathOf(TextFromNative(name))));
    return FreeSpaceProblem(folder, size, {});
}

// Only the folder's reference is kept, so the folder must outlive the copy. Nothing is created
// until Begin.
NewCopy::NewCopy(const DriveFolder& folder, std::string name)
    : Folder_(folder), Name_(std::move(name))
{
}

// Closed first, so that the file is no longer open here when its name is removed.
NewCopy::~NewCopy()
{
    Fd_.Close();
    if (!Kept_)
        (void)Folder_.Remove(Name_);
}

wxString NewCopy::TextFromName() const
{
    return TextFromNative(Name_);
}

Outcome NewCopy::Begin()
{
    (void)Folder_.Remove(Name_);
    int error = 0;
    // Opened for reading too, because Check reads the disc facts back through this descriptor.
    // O_EXCL and O_NOFOLLOW make it fail if anything has taken the name since the removal.
    Fd_ = Folder_.Open(Name_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, error, 0644);
    if (!Fd_.IsOpen())
        return Outcome::Failure(FileFailure(_("cannot write"), VisibleText(Path()), error));
    return Outcome::Success();
}

Outcome NewCopy::Check(std::uint64_t size, const wxString& bootId)
{
    // Synced before the caller renames or registers the file, so that the old copy is not given up
    // for data still in memory; a delayed write error can also show up here.
    if (::fsync(Fd_.Get()) != 0)
        return Outcome::Failure(FileFailure(_("cannot write"), VisibleText(Path()), errno));
    struct stat status {};
    if (::fstat(Fd_.Get(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) != size)
        return Outcome::Failure(wxString::Format(
            _("The new copy %s is not whole; the game stays as it was."), VisibleText(Path())));
    if (bootId.empty())
        return Outcome::Success();
    // Read from the new file itself, so this tests what was written and not what the old copy
    // held.
    const DiscFacts facts = ReadImageDiscFacts(Fd_.Get(), status, Path());
    if (!facts.Ps2 || facts.BootId != bootId)
        return Outcome::Failure(wxString::Format(
            _("The new copy %s does not name the boot id %s; the game stays as it was."),
            VisibleText(Path()), bootId));
    return Outcome::Success();
}
