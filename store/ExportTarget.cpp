// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportTarget.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "FileIo.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"
#include "UniqueFd.h"

namespace {

// The folders of the loader's own image layout.
constexpr char LayoutFolderNames[][4] = {"dvd", "cd"};
// Deeper than any real folder tree; a bound, should ".." never end.
constexpr int MaxFolderDepth = 4096;

struct FileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileId& other) const
    {
        return Device == other.Device && Inode == other.Inode;
    }
};

std::optional<FileId> IdOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// A name as FAT looks it up: ASCII letters of one case, trailing dots and spaces dropped.
std::string FoldedName(std::string name)
{
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool IsLayoutFolderName(const std::string& name)
{
    const std::string folded = FoldedName(name);
    return std::any_of(std::begin(LayoutFolderNames), std::end(LayoutFolderNames),
                       [&](const char* layout) { return folded == layout; });
}

// A file of that name would also stand where the loader looks for its image folder.
bool IsDriveFileName(const std::string& name)
{
    const std::string folded = FoldedName(name);
    return folded == ListFileName || folded == BackupFileName || folded.rfind("ul.", 0) == 0 ||
           folded == IntentFileName || IsTemporaryFileName(folded) || IsLayoutFolderName(name);
}

struct LayoutFolder {
    std::string Name;
    FileId Id;
};

// The drive's own "DVD" and "CD" folders, whatever case they were made in (links are not
// followed: a link leads out of the drive).
std::vector<LayoutFolder> LayoutFolders(const DriveFolder& drive)
{
    std::vector<std::string> names;
    std::vector<LayoutFolder> folders;
    if (drive.ReadNames(names) != 0)
        return folders;
    for (const std::string& name : names) {
        struct stat info {};
        if (IsLayoutFolderName(name) && drive.Stat(name, info) == 0 && S_ISDIR(info.st_mode))
            folders.push_back({name, {info.st_dev, info.st_ino}});
    }
    return folders;
}

// The layout folder that holds `folder` (at any depth, or is it), found by walking up "..";
// the walk ends at the drive folder or the root.
const LayoutFolder* EnclosingLayoutFolder(UniqueFd folder, const FileId& drive,
                                          const std::vector<LayoutFolder>& layout)
{
    std::optional<FileId> id = IdOf(folder.Get());
    for (int depth = 0; id && !(*id == drive) && depth < MaxFolderDepth; ++depth) {
        for (const LayoutFolder& candidate : layout)
            if (candidate.Id == *id)
                return &candidate;
        UniqueFd up(::openat(folder.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<FileId> upId = up.IsOpen() ? IdOf(up.Get()) : std::nullopt;
        if (!upId || *upId == *id)
            break;  // the root
        folder = std::move(up);
        id = upId;
    }
    return nullptr;
}

struct TargetPlace {
    std::string Folder;
    std::string Name;
};

TargetPlace PlaceOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Whether the existing target, followed through links, is a file the game or the list needs.
bool IsGameFile(const DriveFolder& drive, const GameEntry& entry, const std::string& target)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0)
        return false;
    std::vector<wxString> names{wxString(ListFileName), wxString(BackupFileName)};
    if (const auto stem = RecordPartStem(entry))
        for (unsigned i = 0; i < entry.Parts; ++i)
            names.push_back(PartFileName(*stem, i));
    for (const wxString& name : names) {
        struct stat info {};
        if (drive.Stat(name, info) == 0 && info.st_dev == existing.st_dev &&
            info.st_ino == existing.st_ino)
            return true;
    }
    return false;
}

Outcome PlaceRefusal(const DriveFolder& drive, const wxString& target, const TargetPlace& place)
{
    const std::optional<FileId> driveId = IdOf(drive.Fd());
    UniqueFd folder(::open(place.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<FileId> folderId = folder.IsOpen() ? IdOf(folder.Get()) : std::nullopt;
    if (!driveId || !folderId)
        return Outcome::Success();
    if (*folderId == *driveId) {
        if (IsDriveFileName(place.Name))
            return Outcome::Refusal(wxString::Format(
                _("%s is inside the drive folder, where zandrel or the loader would use that "
                  "name; nothing was exported"),
                Quoted(target)));
        return Outcome::Success();
    }
    const std::vector<LayoutFolder> layoutFolders = LayoutFolders(drive);
    if (layoutFolders.empty())
        return Outcome::Success();
    if (const LayoutFolder* layout =
            EnclosingLayoutFolder(std::move(folder), *driveId, layoutFolders))
        return Outcome::Refusal(wxString::Format(
            _("%s is inside the drive folder's %s folder, where the loader would use that "
              "name; nothing was exported"),
            Quoted(target), Quoted(wxString::FromUTF8(layout->Name))));
    return Outcome::Success();
}

} // namespace

Outcome CheckExportTarget(const DriveFolder& drive, const GameEntry& entry, const wxString& target)
{
    const auto native = NativePath(target);
    if (!native)
        return Outcome::Failure(FileFailure(_("cannot create"), VisibleText(target), EILSEQ));
    const Outcome place = PlaceRefusal(drive, target, PlaceOf(*native));
    if (!place.Ok())
        return place;
    if (IsGameFile(drive, entry, *native))
        return Outcome::Refusal(wxString::Format(
            _("%s is a file of the drive's games; it is not overwritten"), Quoted(target)));
    return Outcome::Success();
}
