/*
 * Replaces the drive's list file and keeps the former one as a backup. The old file is read first
 * because both replacements draw on it: the backup takes its bytes and mode, the new list only its
 * mode. The backup has to come before the rewrite, which puts the new list in the old one's place.
 */
#include "ListFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "AtomicFile.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "Text.h"

namespace {

struct OldListFile {
    bool Exists = false;
    std::string Bytes;
    mode_t Mode = 0;
    int Error = 0;  // why it could not be read; 0 when it was, or when there is none
};

OldListFile ReadOldListFile(const std::string& path)
{
    OldListFile old;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is no error: Exists stays false and Error 0, so no backup is tried.
        old.Error = errno == ENOENT ? 0 : errno;
        return old;
    }
    old.Exists = true;
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        old.Mode = status.st_mode & 07777;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that came before any data is no failure: the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            old.Error = errno;
            break;
        }
        if (got == 0)
            break;
        old.Bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return old;
}

std::string ListBytes(const std::vector<GameEntry>& entries)
{
    std::string bytes(entries.size() * sizeof(GameEntry), '\0');
    if (!entries.empty())
        std::memcpy(&bytes[0], entries.data(), bytes.size());
    return bytes;
}

} // namespace

Outcome RewriteListFile(const wxString& folder, const std::vector<GameEntry>& entries)
{
    const wxString listPath = ListFilePath(folder);
    const auto nativeList = NativePath(listPath);
    if (!nativeList)
        return Outcome::Failure(FileFailure(_("Could not read"), listPath, EILSEQ));

    // The backup goes first and the rewrite goes on without it, as a lost backup loses nothing
    // the drive still needs; its failure is still reported.
    const OldListFile old = ReadOldListFile(*nativeList);
    Outcome backup = Outcome::Success();
    if (old.Error)
        backup = Outcome::Failure(FileFailure(_("Could not read"), listPath, old.Error));
    else if (old.Exists)
        backup = ReplaceFileAtomically(folder, wxT("org.ul.cfg"), old.Bytes, old.Mode);

    std::optional<mode_t> mode;
    // An old mode of 0444 asks for 0644 here, while the backup was asked for 0444.
    if (old.Exists)
        mode = old.Mode | S_IWUSR;
    const Outcome rewrite = ReplaceFileAtomically(folder, wxT("ul.cfg"), ListBytes(entries), mode);
    // A failed rewrite hides the backup's result; a failed backup alone is returned as a failure
    // although the list was replaced.
    return rewrite.Ok() ? backup : rewrite;
}
