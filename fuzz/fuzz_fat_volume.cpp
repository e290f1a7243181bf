// SPDX-License-Identifier: GPL-3.0-or-later
// A drive's image as it comes, in memory behind a file descriptor: its partition table read,
// every FAT32/exFAT file system in it opened, and every folder and file it names walked from the
// root with their runs. Nothing may crash, hang or read outside the image, every run must lie
// inside its volume, and every refusal must say why.
#include <sys/mman.h>
#include <unistd.h>

#include "DriveLayout.h"
#include "FuzzSupport.h"
#include "UniqueFd.h"
#include "Volume.h"

namespace {

constexpr int MaxDepth = 6;
constexpr std::size_t MaxEntriesPerFolder = 64;

void CheckRuns(const VolumeInfo& info, const VolumeEntry& entry)
{
    std::uint64_t total = 0;
    for (const ClusterRun& run : entry.Runs) {
        FuzzCheck(run.Clusters > 0 && run.Length == run.Clusters * info.ClusterSize, "a run is whole clusters");
        FuzzCheck(run.DeviceOffset >= info.Start && run.DeviceOffset - info.Start + run.Length <= info.Size,
                  "a run lies inside its volume");
        total += run.Length;
    }
    if (!entry.IsFolder)
        FuzzCheck(total == (entry.Size + info.ClusterSize - 1) / info.ClusterSize * info.ClusterSize,
                  "a file's runs hold its size and no cluster more");
}

void Walk(Volume& volume, const std::string& folder, int depth)
{
    VolumeResult<std::vector<VolumeEntry>> entries = volume.List(folder);
    if (!entries.Ok()) {
        FuzzCheck(!entries.Error().Reason.empty(), "a failed listing says why");
        return;
    }
    std::size_t seen = 0;
    for (const VolumeEntry& listed : entries.Value()) {
        if (++seen > MaxEntriesPerFolder || listed.Name.empty() || listed.Name.find('/') != std::string::npos)
            continue;
        const std::string path = folder.empty() ? listed.Name : folder + "/" + listed.Name;
        VolumeResult<VolumeEntry> found = volume.Find(path);
        if (!found.Ok()) {
            FuzzCheck(!found.Error().Reason.empty(), "a failed lookup says why");
            continue;
        }
        CheckRuns(volume.Info(), found.Value());
        if (found.Value().IsFolder && depth < MaxDepth)
            Walk(volume, path, depth + 1);
    }
}

void OpenAndWalk(int fd, const VolumeInfo& info)
{
    VolumeResult<std::unique_ptr<Volume>> volume = OpenVolume(DeviceWindow(fd, info.Start, info.Size));
    if (!volume.Ok()) {
        FuzzCheck(!volume.Error().Reason.empty(), "a refusal says why");
        return;
    }
    Walk(*volume.Value(), "", 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UniqueFd fd(::memfd_create("fuzz-drive", MFD_CLOEXEC));
    FuzzCheck(fd.IsOpen(), "memfd_create works");
    FuzzCheck(size == 0 || ::write(fd.Get(), data, size) == static_cast<ssize_t>(size), "the image is written");
    VolumeResult<DriveLayout> layout = ReadDriveLayout(fd.Get());
    if (!layout.Ok()) {
        FuzzCheck(!layout.Error().Reason.empty(), "a failed layout says why");
        return 0;
    }
    for (const VolumeInfo& info : layout.Value().Volumes)
        if (info.Kind == FileSystemKind::Fat32 || info.Kind == FileSystemKind::ExFat)
            OpenAndWalk(fd.Get(), info);
    return 0;
}
