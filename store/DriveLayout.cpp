// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveLayout.h"

#include "FileSystemProbe.h"

namespace {

// Reads a disk into a DriveLayout and picks the volume that holds the folder. ReadDriveLayout
// probes the whole disk for a file system first, goes on to the partition table if there is none,
// and lets Choose decide last, among the FAT32 and exFAT volumes without a Problem. A failed read
// returns an error in place of a layout; an undecided choice is still a layout, with Unchosen
// telling why.
bool Readable(const VolumeInfo& info)
{
    return !info.Problem && (info.Kind == FileSystemKind::Fat32 || info.Kind == FileSystemKind::ExFat);
}

void Choose(DriveLayout& layout, std::optional<std::uint32_t> mountedVolumeId)
{
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < layout.Volumes.size(); ++i)
        if (Readable(layout.Volumes[i]))
            candidates.push_back(i);
    if (candidates.size() == 1) {
        layout.Chosen = candidates.front();
        return;
    }
    if (candidates.empty()) {
        layout.Unchosen = "No partition of the drive holds a FAT32 or exFAT file system.";
        return;
    }
    // Several candidates need exactly one match. Without a mounted id nothing matches, and two
    // partitions with the same id both do; either way Chosen stays unset.
    std::vector<std::size_t> matching;
    for (const std::size_t i : candidates)
        if (mountedVolumeId && layout.Volumes[i].VolumeId == *mountedVolumeId)
            matching.push_back(i);
    if (matching.size() == 1)
        layout.Chosen = matching.front();
    else
        layout.Unchosen = "The drive has " + std::to_string(candidates.size()) +
                          " FAT32 or exFAT partitions, and which one holds the folder cannot be told.";
}

} // namespace

VolumeResult<DriveLayout> ReadDriveLayout(int fd, std::optional<std::uint32_t> mountedVolumeId)
{
    VolumeResult<DeviceWindow> disk = DeviceWindow::Whole(fd);
    if (!disk.Ok())
        return disk.Error();
    DriveLayout layout;
    layout.DiskSize = disk.Value().Size();
    layout.SectorSize = LogicalSectorSize(fd);
    // A boot sector in the first sector means the file system has the whole disk; its boot
    // code would otherwise be read as partition entries.
    VolumeResult<VolumeInfo> whole = ProbeFileSystem(disk.Value());
    if (!whole.Ok())
        return whole.Error();
    // A Problem counts even when the kind is Unknown, so a file system that is there but damaged
    // is reported as such and its sectors are not taken for a partition table.
    if (whole.Value().Kind != FileSystemKind::Unknown || whole.Value().Problem) {
        layout.Table.Kind = "none";
        layout.Volumes.push_back(whole.Value());
    } else {
        VolumeResult<PartitionTable> table = ReadPartitionTable(disk.Value(), layout.SectorSize);
        if (!table.Ok())
            return table.Error();
        layout.Table = table.Take();
        // Partitions with no known file system are kept too, so Volumes[i] belongs to
        // Partitions[i].
        for (const Partition& partition : layout.Table.Partitions) {
            VolumeResult<VolumeInfo> info = ProbeFileSystem(disk.Value().Part(partition.Start, partition.Size));
            if (!info.Ok())
                return info.Error();
            layout.Volumes.push_back(info.Value());
        }
    }
    Choose(layout, mountedVolumeId);
    return layout;
}
