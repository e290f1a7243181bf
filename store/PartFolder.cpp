#include "PartFolder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "PartName.h"
#include "Text.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Symbolic links are not followed: a part is a plain file of the folder itself.
std::optional<std::uint64_t> RegularFileSize(int folder, const char* name)
{
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

// Every name of the folder, or the errno of reading it. Reading needs a descriptor of its own:
// the folder's is a path only.
std::vector<std::string> ReadNames(int folder, int& error)
{
    std::vector<std::string> names;
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, DirCloser> dir(readable < 0 ? nullptr : ::fdopendir(readable));
    if (!dir) {
        error = errno;
        if (readable >= 0)
            ::close(readable);
        return names;
    }
    errno = 0;
    while (const dirent* item = ::readdir(dir.get())) {
        names.emplace_back(item->d_name);
        errno = 0;
    }
    error = errno;
    return names;
}

} // namespace

// O_PATH asks for no read permission, only what a lookup through the folder needs, so the folder
// answers exactly as it would to full paths. The separator is kept: "" names the root, as
// "" + "/" + part does.
PartFolder::PartFolder(const wxString& folder) : folder_(folder)
{
    const auto path = NativePath(JoinPath(folder, wxString()));
    if (!path)
        return;
    fd_ = ::open(path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        openError_ = errno;
}

PartFolder::~PartFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::uint64_t> PartFolder::GameSizeTotal(const GameEntry& entry) const
{
    if (fd_ < 0 || entry.Parts == 0)
        return std::nullopt;
    const auto stem = RecordPartStem(entry);
    // The index digits are ASCII, the same bytes in every file name encoding the system has, so
    // the stem is converted once and each part's name is the stem's bytes and its digits.
    const auto nativeStem = stem ? NativePath(*stem) : std::nullopt;
    if (!nativeStem)
        return std::nullopt;
    std::string name = *nativeStem;
    std::uint64_t total = 0;
    for (unsigned index = 0; index < entry.Parts; ++index) {
        name.resize(nativeStem->size());
        name += PartIndexDigits(index);
        const auto size = RegularFileSize(fd_, name.c_str());
        if (!size)
            return std::nullopt;
        total += *size;
    }
    if (total == 0)
        return std::nullopt;
    return total;
}

wxString PartFolder::GameSizeText(const GameEntry& entry) const
{
    const std::uint64_t total = GameSizeTotal(entry).value_or(0);
    return wxFileName::GetHumanReadableSize(wxULongLong(total), _("Corrupted"), 2);
}

const PartFolder::Names& PartFolder::FolderNames()
{
    if (!names_) {
        names_.emplace();
        if (fd_ < 0)
            names_->Error = openError_;
        else
            names_->Sorted = ReadNames(fd_, names_->Error);
        std::sort(names_->Sorted.begin(), names_->Sorted.end());
    }
    return *names_;
}

std::vector<PartFile> PartFolder::GameParts(const GameEntry& entry, int* listError)
{
    if (listError)
        *listError = 0;
    const auto stem = RecordPartStem(entry);
    const auto nativeStem = stem ? NativePath(*stem) : std::nullopt;
    if (!nativeStem)
        return {};
    return FilesStartingWith(*nativeStem, listError);
}

std::vector<PartFile> PartFolder::FilesStartingWith(const std::string& prefix, int* listError)
{
    std::vector<PartFile> parts;
    if (listError)
        *listError = 0;
    // A folder name with no file-name bytes is no folder at all, not one that failed to open.
    if (fd_ < 0 && openError_ == 0)
        return parts;
    const Names& names = FolderNames();
    if (listError)
        *listError = names.Error;
    // A literal prefix, never a wildcard: the names that start with it follow one another.
    for (auto item = std::lower_bound(names.Sorted.begin(), names.Sorted.end(), prefix);
         item != names.Sorted.end() && item->compare(0, prefix.size(), prefix) == 0; ++item) {
        if (const auto size = RegularFileSize(fd_, item->c_str())) {
            const wxString name = TextFromNative(*item);
            parts.push_back(PartFile{name, JoinPath(folder_, name), *size});
        }
    }
    std::sort(parts.begin(), parts.end(),
              [](const PartFile& a, const PartFile& b) { return a.Name < b.Name; });
    return parts;
}
