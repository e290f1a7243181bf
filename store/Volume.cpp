// SPDX-License-Identifier: GPL-3.0-or-later
#include "Volume.h"

#include <algorithm>

#include "ExfatVolume.h"
#include "FatVolume.h"
#include "FileSystemProbe.h"
#include "VolumeNames.h"

namespace {

using Kind = VolumeError::Kind;

// The root is the empty path, so a name directly in it gets no leading slash: "DVD", then
// "DVD/GAME.ISO".
std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

const VolumeEntry* Match(const std::vector<VolumeEntry>& entries, const std::string& name)
{
    // The first match in folder order wins. An empty short name is skipped, so it is never
    // compared.
    for (const VolumeEntry& entry : entries)
        if (SameVolumeName(entry.Name, name) || (!entry.ShortName.empty() && SameVolumeName(entry.ShortName, name)))
            return &entry;
    return nullptr;
}

} // namespace

// The root is built by hand from its first cluster; its name stays empty and its size 0.
VolumeEntry Volume::Root() const
{
    VolumeEntry root;
    root.IsFolder = true;
    root.FirstCluster = RootCluster();
    return root;
}

VolumeResult<VolumeEntry> Volume::Find(const std::string& path)
{
    VolumeEntry entry = Root();
    std::string at;
    // The folders from the root down to here: a folder that starts where one of them does
    // contains itself, and walking on would never end.
    std::vector<std::uint32_t> above{entry.FirstCluster};
    for (const std::string& name : PathNames(path)) {
        // Checked when a further name follows, so a file is accepted as the last name of a path
        // but not in the middle of one.
        if (!entry.IsFolder)
            return VolumeError::Make(Kind::NotAFolder, "\"" + at + "\" is a file, not a folder.", at);
        VolumeResult<std::vector<ClusterRun>> runs = RunsOf(entry, at);
        if (!runs.Ok())
            return runs.Error();
        VolumeResult<std::vector<VolumeEntry>> entries = ReadFolder(entry, runs.Value(), at);
        if (!entries.Ok())
            return entries.Error();
        const VolumeEntry* found = Match(entries.Value(), name);
        const std::string next = Joined(at, name);
        if (!found)
            return VolumeError::Make(Kind::NotFound, "There is no \"" + next + "\" on the drive.", next);
        // With folders above starting at clusters 2 and 5, a folder found at 5 is refused here,
        // before it is entered. Files are not compared, as they are not walked into.
        if (found->IsFolder && std::find(above.begin(), above.end(), found->FirstCluster) != above.end())
            return VolumeError::Make(Kind::Damaged,
                                     "The file system is damaged: the folder \"" + next +
                                         "\" contains itself (it starts at cluster " +
                                         std::to_string(found->FirstCluster) + ", as a folder above it does).",
                                     next, found->FirstCluster);
        // `found` points into `entries`, which ends with this pass, so the entry is copied out.
        entry = *found;
        at = next;
        above.push_back(entry.FirstCluster);
    }
    // The loop fetched runs only for the folders it read; the last entry still needs its own. For
    // an empty path the loop does not run, and the root gets its runs here.
    VolumeResult<std::vector<ClusterRun>> runs = RunsOf(entry, at);
    if (!runs.Ok())
        return runs.Error();
    entry.Runs = runs.Take();
    return entry;
}

VolumeResult<std::vector<VolumeEntry>> Volume::List(const std::string& path)
{
    VolumeResult<VolumeEntry> folder = Find(path);
    if (!folder.Ok())
        return folder.Error();
    if (!folder.Value().IsFolder)
        return VolumeError::Make(Kind::NotAFolder, "\"" + path + "\" is a file, not a folder.", path);
    // Find has already filled the runs, so the folder's chain is not followed a second time.
    return ReadFolder(folder.Value(), folder.Value().Runs, path);
}

VolumeResult<std::vector<std::uint8_t>> Volume::ReadRuns(const std::vector<ClusterRun>& runs, std::uint64_t length,
                                                         const std::string& path) const
{
    std::uint64_t held = 0;
    for (const ClusterRun& run : runs)
        held += run.Length;
    // The smaller of the two sizes bounds the buffer: a length of 10000 over runs holding 8192
    // bytes gives 8192, so a recorded length cannot make it larger than the runs.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length, held)));
    std::size_t done = 0;
    for (const ClusterRun& run : runs) {
        if (done == bytes.size())
            break;
        // The last run may be read in part: 6000 bytes over two runs of 4096 take 4096, then 1904.
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(run.Length, bytes.size() - done));
        // Runs hold offsets on the device, while the window is read by offsets from its own start.
        if (!Window_.Read(run.DeviceOffset - Window_.Start(), take, bytes.data() + done))
            return Window_.ReadError("folder \"" + path + "\"");
        done += take;
    }
    return bytes;
}

VolumeResult<std::unique_ptr<Volume>> OpenVolume(const DeviceWindow& window)
{
    VolumeResult<VolumeInfo> probed = ProbeFileSystem(window);
    if (!probed.Ok())
        return probed.Error();
    const VolumeInfo& info = probed.Value();
    // Comes before the kind is looked at: a problem found by the probe is returned even for a
    // FAT32 or exFAT volume.
    if (info.Problem)
        return *info.Problem;
    if (info.Kind == FileSystemKind::Fat32)
        return FatVolume::Open(window, info);
    if (info.Kind == FileSystemKind::ExFat)
        return ExfatVolume::Open(window, info);
    const std::string name = FileSystemName(info.Kind);
    return VolumeError::Make(Kind::Refused, name.empty() ? "This is not a FAT32 or exFAT file system."
                                                         : "This is " + name + ", not FAT32 or exFAT.");
}
