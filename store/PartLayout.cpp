// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartLayout.h"

#include <cstring>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "GameEntry.h"
#include "GameRecord.h"
#include "PartFiles.h"

#include <wx/translation.h>

namespace {

constexpr unsigned ExtentsPerCall = 256;

// Every extent of the file, a batch at a time; false when the ioctl is refused.
bool ReadExtents(int fd, std::vector<ExtentPlace>& extents)
{
    std::vector<std::uint8_t> buffer(sizeof(fiemap) + ExtentsPerCall * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    std::uint64_t start = 0;
    for (;;) {
        std::memset(buffer.data(), 0, buffer.size());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;  // place delayed writes first, so they can be seen
        map->fm_extent_count = ExtentsPerCall;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0)
            return false;
        if (map->fm_mapped_extents == 0)
            return true;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            const bool placed =
                !(extent.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC));
            extents.push_back({extent.fe_logical, extent.fe_physical, extent.fe_length, placed});
            if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                return true;
        }
        start = extents.back().Logical + extents.back().Length;
    }
}

} // namespace

std::optional<DiskLayout> LayoutOfExtents(const std::vector<ExtentPlace>& extents,
                                          std::uint64_t fileSize)
{
    DiskLayout layout;
    std::uint64_t logicalEnd = 0;
    std::uint64_t physicalEnd = 0;
    for (const ExtentPlace& extent : extents) {
        if (!extent.Placed)
            return std::nullopt;
        if (extent.Logical >= fileSize)
            break;  // space reserved beyond the end holds none of the file's bytes
        if (extent.Logical > logicalEnd)
            layout.Holes = true;
        const bool continues = layout.Runs > 0 && extent.Logical == logicalEnd &&
                               extent.Physical == physicalEnd;
        if (!continues)
            ++layout.Runs;
        logicalEnd = extent.Logical + extent.Length;
        physicalEnd = extent.Physical + extent.Length;
    }
    if (logicalEnd < fileSize)
        layout.Holes = true;
    return layout;
}

std::optional<DiskLayout> FileLayout(const DriveFolder& folder, const wxString& name)
{
    int error = 0;
    struct stat info {};
    const UniqueFd file = folder.OpenRegular(name, error, info);
    if (!file.IsOpen())
        return std::nullopt;
    std::vector<ExtentPlace> extents;
    if (!ReadExtents(file.Get(), extents))
        return std::nullopt;  // EOPNOTSUPP, ENOTTY: the file system cannot tell
    return LayoutOfExtents(extents, static_cast<std::uint64_t>(info.st_size));
}

std::optional<unsigned> GamePiecesOnFat(const DriveFolder& folder, const GameEntry& entry)
{
    const DriveKind kind = DriveKindOf(folder.Fd());
    const auto stem = RecordPartStem(entry);
    if (!kind.IsFat() || kind.Fuse || !stem)
        return std::nullopt;
    unsigned pieces = 0;
    for (unsigned i = 0; i < entry.Parts; ++i) {
        const std::optional<DiskLayout> layout = FileLayout(folder, PartFileName(*stem, i));
        if (!layout)
            return std::nullopt;
        pieces += layout->Runs;
    }
    return pieces;
}

wxString FragmentedGameWarning(const DriveFolder& folder, const GameEntry& entry)
{
    const std::optional<unsigned> pieces = GamePiecesOnFat(folder, entry);
    if (!pieces || *pieces <= entry.Parts)
        return wxString();
    return wxString::Format(_("The game's parts are in %u pieces on the drive; the loader may refuse it."),
                            *pieces);
}
