#include "PartFolder.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "GameParts.h"
#include "PartName.h"
#include "SystemText.h"

namespace {

// O_PATH asks for no read permission, only what a lookup through the folder needs, so the folder
// answers exactly as it would to full paths. The separator is kept: "" names the root as
// "" + "/" + part would.
int OpenFolder(const wxString& folder)
{
    const auto path = NativePath(JoinPath(folder, wxString()));
    if (!path)
        return -1;
    return ::open(path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

PartFolder::PartFolder(const wxString& folder) : fd_(OpenFolder(folder)) {}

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
        struct stat status {};
        if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            return std::nullopt;
        total += static_cast<std::uint64_t>(status.st_size);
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
