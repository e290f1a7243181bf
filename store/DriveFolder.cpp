// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <wx/filename.h>

#include "Text.h"

namespace {

// Carries out the drive's file operations relative to one open folder descriptor. Where a method
// has a wxString and a std::string form, the first converts the name with NativePath, gives EILSEQ
// if that fails, and hands over to the second. A folder that is not open answers with ClosedError
// before any system call is made. Failures come back as errno values, which must be picked up
// before another call can change them. OpenRegular builds on Stat and Open to give a descriptor
// for a regular file only.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Reads errno only on failure, since a call that succeeds may leave an old value there. Pass the
// result straight from the system call.
int ErrorOf(int result)
{
    return result == 0 ? 0 : errno;
}

} // namespace

wxString JoinPath(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparators()[0] + name;
}

DriveFolder::DriveFolder(const wxString& path) : Path_(path)
{
    // Joining an empty name adds just the separator, which is what turns an empty path into the
    // root.
    const auto native = NativePath(JoinPath(path, wxString()));
    if (!native) {
        OpenError_ = EILSEQ;
        return;
    }
    Fd_ = UniqueFd(::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!Fd_.IsOpen())
        OpenError_ = errno;
}

DriveFolder::DriveFolder(const DriveFolder& parent, const wxString& name)
    : Path_(parent.PathOf(name))
{
    // Open sets OpenError_, to 0 on success. If the parent is not open, its error becomes this
    // folder's too.
    Fd_ = parent.Open(name, O_RDONLY | O_DIRECTORY | O_NONBLOCK, OpenError_);
}

wxString DriveFolder::PathOf(const wxString& name) const
{
    return JoinPath(Path_, name);
}

int DriveFolder::ClosedError() const
{
    return OpenError_ != 0 ? OpenError_ : EBADF;  // EBADF: a folder moved away from
}

UniqueFd DriveFolder::Open(const std::string& name, int flags, int& error, mode_t mode) const
{
    if (!IsOpen()) {
        error = ClosedError();
        return UniqueFd();
    }
    UniqueFd fd(
        ::openat(Fd_.Get(), name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode));
    error = fd.IsOpen() ? 0 : errno;
    return fd;
}

UniqueFd DriveFolder::Open(const wxString& name, int flags, int& error, mode_t mode) const
{
    const auto native = NativePath(name);
    if (!native) {
        error = EILSEQ;
        return UniqueFd();
    }
    return Open(*native, flags, error, mode);
}

int DriveFolder::Stat(const std::string& name, struct stat& status, int atFlags) const
{
    if (!IsOpen())
        return ClosedError();
    return ErrorOf(::fstatat(Fd_.Get(), name.c_str(), &status, atFlags | AT_SYMLINK_NOFOLLOW));
}

int DriveFolder::Stat(const wxString& name, struct stat& status, int atFlags) const
{
    const auto native = NativePath(name);
    return native ? Stat(*native, status, atFlags) : EILSEQ;
}

// The type is checked twice: Stat keeps a pipe or device from being opened, and fstat on the
// descriptor catches what took the name in between. Callers must test the descriptor as well as
// the error, because error 0 with no descriptor means a file of another type.
UniqueFd DriveFolder::OpenRegular(const std::string& name, int& error, struct stat& status) const
{
    status = {};
    if ((error = Stat(name, status)) != 0 || !S_ISREG(status.st_mode))
        return UniqueFd();
    // O_NONBLOCK: should a pipe take the file's place after the look, its open must not wait.
    UniqueFd fd = Open(name, O_RDONLY | O_NONBLOCK, error);
    if (!fd.IsOpen()) {
        // O_NOFOLLOW makes opening a link fail with ELOOP. Setting S_IFLNK and error 0 gives the
        // caller the same answer as if Stat had already seen the link.
        if (error == ELOOP) {  // a link took its place
            error = 0;
            status.st_mode = S_IFLNK;
        }
        return fd;
    }
    if (::fstat(fd.Get(), &status) != 0) {
        error = errno;
        return UniqueFd();
    }
    if (!S_ISREG(status.st_mode))
        return UniqueFd();
    // Reads of a regular file wait for the disk as they always do.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    // F_SETFL replaces the status flags, so the current ones are read first and only O_NONBLOCK is
    // taken out.
    if (flags == -1 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        error = errno;
        return UniqueFd();
    }
    return fd;
}

UniqueFd DriveFolder::OpenRegular(const wxString& name, int& error, struct stat& status) const
{
    const auto native = NativePath(name);
    if (!native) {
        status = {};
        error = EILSEQ;
        return UniqueFd();
    }
    return OpenRegular(*native, error, status);
}

int DriveFolder::Rename(const std::string& from, const std::string& to) const
{
    if (!IsOpen())
        return ClosedError();
    // A file already named as the target is replaced in one step; Link, by contrast, fails when
    // the name is taken.
    return ErrorOf(::renameat(Fd_.Get(), from.c_str(), Fd_.Get(), to.c_str()));
}

int DriveFolder::Rename(const wxString& from, const wxString& to) const
{
    const auto nativeFrom = NativePath(from);
    const auto nativeTo = NativePath(to);
    return nativeFrom && nativeTo ? Rename(*nativeFrom, *nativeTo) : EILSEQ;
}

int DriveFolder::Remove(const std::string& name) const
{
    if (!IsOpen())
        return ClosedError();
    // Without AT_REMOVEDIR, unlinkat does not remove a folder; RemoveFolder is for that.
    return ErrorOf(::unlinkat(Fd_.Get(), name.c_str(), 0));
}

int DriveFolder::MakeFolder(const std::string& name) const
{
    if (!IsOpen())
        return ClosedError();
    return ErrorOf(::mkdirat(Fd_.Get(), name.c_str(), 0777));
}

int DriveFolder::RemoveFolder(const std::string& name) const
{
    if (!IsOpen())
        return ClosedError();
    return ErrorOf(::unlinkat(Fd_.Get(), name.c_str(), AT_REMOVEDIR));
}

int DriveFolder::Remove(const wxString& name) const
{
    const auto native = NativePath(name);
    return native ? Remove(*native) : EILSEQ;
}

int DriveFolder::Link(const wxString& from, const wxString& to) const
{
    const auto nativeFrom = NativePath(from);
    const auto nativeTo = NativePath(to);
    if (!nativeFrom || !nativeTo)
        return EILSEQ;
    if (!IsOpen())
        return ClosedError();
    return ErrorOf(::linkat(Fd_.Get(), nativeFrom->c_str(), Fd_.Get(), nativeTo->c_str(), 0));
}

int DriveFolder::Sync() const
{
    if (!IsOpen())
        return ClosedError();
    if (::fsync(Fd_.Get()) == 0 || errno == EINVAL || errno == ENOTSUP)
        return 0;
    return errno;
}

// readdir needs a descriptor of its own, which closedir takes with it.
int DriveFolder::ReadNames(std::vector<std::string>& names) const
{
    names.clear();
    if (!IsOpen())
        return ClosedError();
    // A duplicate of Fd_ would share its read position, so a second listing could start at the
    // end. Opening "." afresh starts at the beginning each time.
    const int readable = ::openat(Fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return errno;
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(readable));
    if (!dir) {
        // fdopendir takes the descriptor over only when it succeeds, so here it must be closed by
        // hand. errno is saved first because close may change it.
        const int error = errno;
        ::close(readable);
        return error;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call. After an error the names read so far stay in the list.
    errno = 0;
    while (const dirent* item = ::readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            names.emplace_back(item->d_name);
        errno = 0;
    }
    return errno;
}
