// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartLayout.h"

#include <cstring>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "DriveFolder.h"
#include "DriveReader.h"
#include "DriveSurvey.h"
#include "GameCheck.h"
#include <algorithm>
#include "GameEntry.h"
#include "GameRecord.h"
#include "PartFiles.h"

#include <wx/translation.h>

namespace {

// Records that fit in one ioctl's buffer; a file with more extents takes several calls, so this
// bounds the memory and not what is found.
constexpr unsigned ExtentsPerCall = 256;

// Every extent of the file, a batch at a time; false when the ioctl is refused.
bool ReadExtents(int fd, std::vector<ExtentPlace>& extents)
{
    std::vector<std::uint8_t> buffer(sizeof(fiemap) + ExtentsPerCall * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    std::uint64_t start = 0;
    for (;;) {
        // The kernel wrote its last answer into this same buffer, so header and records are
        // cleared before each request.
        std::memset(buffer.data(), 0, buffer.size());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;  // place delayed writes first, so they can be seen
        map->fm_extent_count = ExtentsPerCall;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0)
            return false;
        // An empty file, or a rest that is all hole, yields no record that could carry the LAST
        // flag, so the loop must also end here.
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
        // No LAST flag yet: go on at the byte after the last extent. One at 1048576 with length
        // 4096 makes the next start 1052672.
        start = extents.back().Logical + extents.back().Length;
    }
}

} // namespace

// Walks the extents once, comparing each with where the previous one ended; they must be in
// ascending file order. For a 10000-byte file, extents 0->40960, 4096->45056 and 8192->90112, each
// 4096 long, give two runs: the second continues the first, the third starts elsewhere.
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
        // Without the Runs test, a first extent at offset 0 of both file and disk would match the
        // initial zeros and go uncounted. A hole also ends a run, even where the disk offsets
        // continue.
        const bool continues = layout.Runs > 0 && extent.Logical == logicalEnd &&
                               extent.Physical == physicalEnd;
        if (!continues)
            ++layout.Runs;
        logicalEnd = extent.Logical + extent.Length;
        physicalEnd = extent.Physical + extent.Length;
    }
    // A hole at the end has no extent after it to reveal it: extents ending at 8192 in a
    // 10000-byte file leave one.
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

wxString FragmentedGameWarning(const DriveFolder& folder, const GameEntry& entry)
{
    const auto stem = RecordPartStem(entry);
    const DriveSurvey survey = SurveyDrive(folder);
    if (!stem || !survey.Reader)
        return wxString();
    unsigned pieces = 0, worst = 0;
    for (unsigned i = 0; i < entry.Parts; ++i) {
        VolumeResult<std::vector<ClusterRun>> runs = survey.Reader->RunsOf(PartFileName(*stem, i));
        // One unreadable part drops the whole warning, since a total over the other parts would be
        // too low.
        if (!runs.Ok())
            return wxString();
        // Parts of 1, 3 and 2 runs give pieces 6 and worst 3.
        pieces += static_cast<unsigned>(runs.Value().size());
        worst = std::max(worst, static_cast<unsigned>(runs.Value().size()));
    }
    const wxString text = FragmentText(pieces, worst);
    return text.empty() ? text : wxString::Format(_("The game's parts are %s."), text);
}
