// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "FileIo.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "Text.h"
#include "UniqueFd.h"

namespace {

using Status = ListFileRead::Status;

const std::string ListName = ListFileName;
constexpr char TemporaryPrefix[] = "zandrel-";
constexpr char TemporarySuffix[] = ".tmp";

ListFileRead Ended(ListFileRead read, Status status, int error)
{
    read.Result = status;
    read.Error = error;
    return read;
}

// The loader reads what the length promised; the others read to the end, one byte past the
// limit so that a file that grew over it shows.
std::size_t ReadExtent(ListFileAccess access, std::uint64_t length, std::uint64_t limit)
{
    if (access == ListFileAccess::Load)
        return static_cast<std::size_t>(length);
    return limit < SIZE_MAX ? static_cast<std::size_t>(limit + 1) : SIZE_MAX;
}

FileOwnership OwnershipOf(const struct stat& status)
{
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

// Given to the file the rewrite made, before it takes the old one's place. The owner goes
// first: a change of owner may clear the set-id bits that the mode then puts back.
void TakeOwnership(int fd, const FileOwnership& ownership)
{
    // Where the drive allows; a drive without owners (FAT) refuses, and that is no failure.
    // glibc marks fchown's result as one to use, which a cast to void does not satisfy.
    if (::fchown(fd, ownership.Owner, ownership.Group) != 0) {
    }
    (void)::fchmod(fd, ownership.Mode);
}

std::string ListBytes(const std::vector<GameEntry>& entries)
{
    std::string bytes(entries.size() * sizeof(GameEntry), '\0');
    if (!entries.empty())
        std::memcpy(&bytes[0], entries.data(), bytes.size());
    return bytes;
}

// The temporary copy of a file being replaced: closed, and removed unless the rename took it.
class TempFile {
public:
    explicit TempFile(const DriveFolder& folder) : Folder_(folder) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        (void)Fd_.Close();
        if (!Name_.empty())
            (void)Folder_.Remove(Name_);
    }

    // O_EXCL with a name of our own, retried on a clash: never opens someone else's file.
    int Create()
    {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryFileName(::getpid(), ++counter);
            int error = 0;
            Fd_ = Folder_.Open(name, O_WRONLY | O_CREAT | O_EXCL, error, 0666);
            if (Fd_.IsOpen()) {
                Name_ = name;
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    int Fd() const { return Fd_.Get(); }
    const std::string& Name() const { return Name_; }

    // close(2) reports late write errors (NFS, FUSE): it is checked like the writes.
    int Close() { return Fd_.Close(); }

    void Release() { Name_.clear(); }

private:
    const DriveFolder& Folder_;
    UniqueFd Fd_;
    std::string Name_;
};

} // namespace

std::string TemporaryFileName(long pid, unsigned number)
{
    return TemporaryPrefix + std::to_string(pid) + "-" + std::to_string(number) + TemporarySuffix;
}

bool IsTemporaryFileName(const std::string& name)
{
    const std::string prefix = TemporaryPrefix;
    const std::string suffix = TemporarySuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return dash != std::string::npos && digits(middle.substr(0, dash)) &&
           digits(middle.substr(dash + 1));
}

ListFileRead ReadListFile(const DriveFolder& folder, ListFileAccess access, std::uint64_t limit)
{
    ListFileRead read;
    int error = 0;
    struct stat status {};
    const UniqueFd fd = folder.OpenRegular(ListName, error, status);
    if (!fd.IsOpen()) {
        if (error == 0)
            return Ended(std::move(read), Status::NotRegular, 0);
        const bool missing = error == ENOENT || error == EILSEQ;
        return Ended(std::move(read), missing ? Status::Missing : Status::CannotOpen, error);
    }
    read.Length = static_cast<std::uint64_t>(status.st_size);
    read.Ownership = OwnershipOf(status);
    if (read.Length > limit)
        return Ended(std::move(read), Status::TooLarge, EFBIG);

    if (const int failed = ReadAll(fd.Get(), read.Bytes, ReadExtent(access, read.Length, limit)))
        return Ended(std::move(read), Status::CannotRead, failed);
    if (read.Bytes.size() > limit) {
        read.Bytes.clear();
        return Ended(std::move(read), Status::TooLarge, EFBIG);
    }
    return Ended(std::move(read), Status::Read, 0);
}

wxString ListFileProblem(const ListFileRead& read, const wxString& listPath)
{
    const wxString quoted = wxT("\"") + VisibleText(listPath) + wxT("\"");
    switch (read.Result) {
    case Status::Read:
    case Status::Missing:
        break;
    case Status::NotRegular:
        return wxString::Format(_("%s is not a regular file"), quoted);
    case Status::TooLarge:
        return wxString::Format(_("%s is too large to be a list file: more than %llu bytes"),
                                quoted, static_cast<unsigned long long>(ListFileLimit));
    case Status::CannotOpen:
        return wxString::Format(_("cannot open %s: %s"), quoted, SystemReason(read.Error));
    case Status::CannotRead:
        return wxString::Format(_("cannot read %s: %s"), quoted, SystemReason(read.Error));
    }
    return wxString();
}

namespace {

// The bytes after the last whole record: of no game, and no rewrite keeps them.
unsigned long long PartialRecordBytes(const std::string& bytes)
{
    return bytes.size() % sizeof(GameEntry);
}

// What a rewrite that dropped a partial record says; empty when there was none.
wxString DroppedPartialRecord(const ListFileRead& old, const wxString& listPath, bool backedUp)
{
    if (old.Result != Status::Read || PartialRecordBytes(old.Bytes) == 0)
        return wxString();
    const wxString dropped = wxString::Format(
        _("The last %llu bytes of \"%s\", which were no whole record, were dropped."),
        PartialRecordBytes(old.Bytes), VisibleText(listPath));
    if (!backedUp)
        return dropped;
    return dropped + wxT(" ") +
           wxString::Format(_("%s still holds them."), wxString::FromAscii(BackupFileName));
}

wxString Joined(const wxString& first, const wxString& second)
{
    return first.empty() ? second : second.empty() ? first : first + wxT("\n") + second;
}

} // namespace

wxString PartialRecordWarning(const ListFileRead& read, const wxString& listPath)
{
    if (read.Result != Status::Read || PartialRecordBytes(read.Bytes) == 0)
        return wxString();
    return wxString::Format(_("The list file \"%s\" ends in %llu bytes that are no whole record "
                              "of %d bytes: they belong to no game, and the next change of the "
                              "list drops them."),
                            VisibleText(listPath), PartialRecordBytes(read.Bytes),
                            static_cast<int>(sizeof(GameEntry)));
}

std::vector<GameEntry> ListRecords(const std::string& bytes)
{
    std::vector<GameEntry> entries(bytes.size() / sizeof(GameEntry));
    if (!entries.empty())
        std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(GameEntry));
    return entries;
}

GameList DecodeListFile(const std::string& bytes, std::uint64_t fileLength)
{
    GameList list;
    const std::size_t count = bytes.size() / sizeof(GameEntry);
    list.Valid = fileLength > 0 && (bytes.size() >= fileLength || count > 0);
    if (list.Valid)
        list.Entries = ListRecords(bytes);
    return list;
}

Outcome ReplaceFileAtomically(const DriveFolder& folder, const wxString& name,
                              const std::string& bytes, std::optional<FileOwnership> ownership)
{
    const wxString target = folder.PathOf(name);
    const auto nativeName = NativePath(name);
    if (!nativeName)
        return Outcome::Failure(FileFailure(_("Could not write"), target, EILSEQ));

    TempFile temp(folder);
    if (const int error = temp.Create())
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    if (ownership)
        TakeOwnership(temp.Fd(), *ownership);
    if (const int error = WriteAll(temp.Fd(), bytes))
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    if (::fsync(temp.Fd()) != 0)
        return Outcome::Failure(FileFailure(_("Could not write"), target, errno));
    if (const int error = temp.Close())
        return Outcome::Failure(FileFailure(_("Could not write"), target, error));
    if (const int error = folder.Rename(temp.Name(), *nativeName))
        return Outcome::Failure(FileFailure(_("Could not replace"), target, error));
    temp.Release();
    // Makes the rename itself durable.
    if (const int error = folder.Sync())
        return Outcome::Failure(FileFailure(_("Could not flush the folder"), folder.Path(), error));
    return Outcome::Success();
}

Outcome RewriteListFile(const DriveFolder& folder, const std::vector<GameEntry>& entries)
{
    const wxString listPath = folder.PathOf(wxString::FromAscii(ListFileName));
    // A folder name with no file-name bytes has no list to read, and none is written.
    if (!folder.IsOpen() && folder.OpenError() == EILSEQ)
        return Outcome::Failure(FileFailure(_("Could not read"), listPath, EILSEQ));

    // The backup goes first and the rewrite goes on without it, as a lost backup loses nothing
    // the drive still needs: the change is made, and the user is told the backup was not.
    const ListFileRead old = ReadListFile(folder, ListFileAccess::ReadOnly);
    Outcome backup = Outcome::Success();
    if (old.Result == Status::Read)
        backup = ReplaceFileAtomically(folder, wxString::FromAscii(BackupFileName), old.Bytes,
                                       old.Ownership);
    else if (old.Result != Status::Missing)
        backup = Outcome::Failure(ListFileProblem(old, listPath));

    std::optional<FileOwnership> ownership;
    if (old.Opened())
        ownership = old.Ownership;
    const Outcome rewrite = ReplaceFileAtomically(folder, wxString::FromAscii(ListFileName),
                                                   ListBytes(entries), ownership);
    if (!rewrite.Ok())
        return rewrite;
    const wxString dropped = DroppedPartialRecord(old, listPath, backup.Ok());
    if (backup.Ok())
        return dropped.empty() ? rewrite : Outcome::SuccessWithWarning(dropped);
    return Outcome::SuccessWithWarning(Joined(
        wxString::Format(_("The list was changed, but the former list was not kept as %s: %s"),
                         wxString::FromAscii(BackupFileName), backup.Error),
        dropped));
}

Outcome RewriteListFile(const wxString& folder, const std::vector<GameEntry>& entries)
{
    return RewriteListFile(DriveFolder(folder), entries);
}

Outcome ReplaceList(const DriveFolder& folder, const std::vector<GameEntry>& entries)
{
    const Outcome written = RewriteListFile(folder, entries);
    if (written.Ok() || !ListFileHolds(folder, entries))
        return written;
    return Outcome::SuccessWithWarning(written.Error);
}

bool ListFileHolds(const DriveFolder& folder, const std::vector<GameEntry>& entries)
{
    const ListFileRead now = ReadListFile(folder, ListFileAccess::ReadOnly);
    return now.Result == ListFileRead::Status::Read && now.Bytes == ListBytes(entries);
}
