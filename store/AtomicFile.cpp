/*
 * Replaces a file by filling a temporary file in the same folder and renaming it over the target.
 * TempFile owns the descriptor and the name, so every early return cleans up through its
 * destructor. The order matters: the bytes are written, synced and closed before the rename, so
 * the target's name never leads to unfinished content. The helpers return 0 or an errno value,
 * which ReplaceFileAtomically turns into an Outcome.
 */
#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "PartFiles.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Closes the descriptor and removes the temporary file unless the rename took it.
class TempFile {
public:
    TempFile() = default;
    // A copy would close the same descriptor and unlink the same path a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    // O_EXCL with a name of our own, retried on a clash: never opens someone else's file.
    int Create(const std::string& folder)
    {
        // Shared by all calls in the process, so threads get different names; a clash needs a file
        // already there, such as one left by an earlier process with the same id.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = folder + "/zandrel-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(++counter) + ".tmp";
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                // Set only after a successful open, so the destructor cannot unlink a file this
                // object did not create.
                path_ = path;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

    // close(2) reports late write errors (NFS, FUSE): it is checked like the writes.
    int Close()
    {
        // Forgotten before the close, whose failure must not lead the destructor to close a number
        // that may be in use again.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    void Release() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at byte 4.
int WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Makes the rename itself durable. File systems that cannot sync a folder say EINVAL.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Worked out before the close below, which may change errno.
    const int result = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace

Outcome ReplaceFileAtomically(const wxString& folder, const wxString& name,
                                  const std::string& bytes, std::optional<mode_t> mode)
{
    const wxString target = JoinPath(folder, name);
    const auto nativeFolder = NativePath(folder);
    const auto nativeTarget = NativePath(target);
    // No system call has failed here to set errno, so EILSEQ stands for a path that has no native
    // form.
    if (!nativeFolder || !nativeTarget)
        return Outcome::Failure(FileFailure(_("Could not write"), target, EILSEQ));

    TempFile temp;
    if (const int error = temp.Create(*nativeFolder))
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    // Unlike the mode given to open, fchmod is not cut by the umask.
    if (mode)
        (void)::fchmod(temp.Fd(), *mode);  // permissions are kept where the drive allows
    if (const int error = WriteAll(temp.Fd(), bytes))
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    if (::fsync(temp.Fd()) != 0)
        return Outcome::Failure(FileFailure(_("Could not write"), target, errno));
    if (const int error = temp.Close())
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    if (::rename(temp.Path().c_str(), nativeTarget->c_str()) != 0)
        return Outcome::Failure(FileFailure(_("Could not replace"), target, errno));
    temp.Release();
    // The rename has already happened, so a failure from here on leaves the new content in place.
    if (const int error = SyncFolder(*nativeFolder))
        return Outcome::Failure(FileFailure(_("Could not flush the folder"), folder, error));
    return Outcome::Success();
}
