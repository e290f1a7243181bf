#include "GameParts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "BootId.h"
#include "GameNameCrc.h"
#include "PartFolder.h"
#include "PartName.h"
#include "SystemText.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool StartsWith(const char* name, const std::string& prefix)
{
    return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

// Symbolic links are not followed: a part is a plain file of the folder itself.
std::optional<std::uint64_t> RegularFileSize(const std::string& nativePath)
{
    struct stat status {};
    if (::lstat(nativePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

} // namespace

std::optional<wxString> RecordPartStem(const GameEntry& entry)
{
    const wxString bootId = BootIdText(entry);
    if (!BootIdCanNameFile(bootId))
        return std::nullopt;
    return PartStem(::GameNameCrc(NameBytes(entry)), bootId);
}

std::vector<PartFile> FindGameParts(const wxString& folder, const GameEntry& entry, int* listError)
{
    std::vector<PartFile> parts;
    if (listError)
        *listError = 0;
    const auto stem = RecordPartStem(entry);
    const auto nativeStem = stem ? NativePath(*stem) : std::nullopt;
    const auto nativeFolder = NativePath(folder);
    if (!nativeStem || !nativeFolder)
        return parts;

    std::unique_ptr<DIR, DirCloser> dir(::opendir(nativeFolder->c_str()));
    if (!dir) {
        if (listError)
            *listError = errno;
        return parts;
    }
    errno = 0;
    while (const dirent* item = ::readdir(dir.get())) {
        if (!StartsWith(item->d_name, *nativeStem))
            continue;
        const std::string nativePath = *nativeFolder + "/" + item->d_name;
        if (const auto size = RegularFileSize(nativePath)) {
            const wxString name = TextFromNative(item->d_name);
            parts.push_back(PartFile{name, JoinPath(folder, name), *size});
        }
        errno = 0;
    }
    if (errno != 0 && listError)
        *listError = errno;
    std::sort(parts.begin(), parts.end(),
              [](const PartFile& a, const PartFile& b) { return a.Name < b.Name; });
    return parts;
}

std::optional<std::uint64_t> GameSizeTotal(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeTotal(entry);
}

wxString GameSizeText(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeText(entry);
}
