// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystemProbe.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ExfatBootSector.h"
#include "FatBootSector.h"
#include "LittleEndian.h"

namespace {

// ext2, ext3 and ext4 share the superblock's magic; their features tell them apart.
FileSystemKind ExtKind(const std::vector<std::uint8_t>& head)
{
    // The superblock starts at byte 1024 of the volume. The length test comes first so that each
    // fixed offset read here stays inside the buffer; a volume too short to hold a superblock is
    // Unknown, not an error.
    if (head.size() < 2048 || Le16(head.data() + 1024 + 56) != 0xEF53)
        return FileSystemKind::Unknown;
    const std::uint32_t compat = Le32(head.data() + 1024 + 0x5C);
    const std::uint32_t incompat = Le32(head.data() + 1024 + 0x60);
    // Any one of these bits is enough. This test must come before the journal test: an ext4 volume
    // normally has a journal as well and would otherwise be told as ext3.
    if (incompat & 0x2C0)  // extents, 64-bit, flexible block groups
        return FileSystemKind::Ext4;
    return (compat & 0x4) ? FileSystemKind::Ext3 : FileSystemKind::Ext2;  // has a journal
}

// On exFAT the volume flags (106, 107) and the percentage in use (112) may differ, since they
// change while the volume is used and the backup need not follow. Every other byte must be equal.
bool SameSector(const std::uint8_t* a, const std::uint8_t* b, std::size_t length, bool exfat)
{
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i] && !(exfat && (i == 106 || i == 107 || i == 112)))
            return false;
    return true;
}

// A boot sector that does not parse is a finding, not a failure: the result is Ok, with Problem
// set and the geometry left unset. Only a failed read of the device gives an error result.
VolumeResult<VolumeInfo> ProbeFat(const DeviceWindow& window, const std::uint8_t* sector, VolumeInfo info)
{
    VolumeResult<FatLayout> fat = ParseFatBootSector(sector, window.Size());
    if (!fat.Ok()) {
        info.Problem = fat.Error();
        return info;
    }
    const FatLayout& f = fat.Value();
    info.Kind = f.Kind;
    info.Size = f.VolumeBytes;
    info.SectorSize = f.SectorSize;
    // Widened before multiplying, so that the product is formed in 64 bits.
    info.ClusterSize = std::uint64_t{f.SectorSize} * f.SectorsPerCluster;
    info.ClusterCount = f.ClusterCount;
    info.VolumeId = f.VolumeId;
    // Zero means that the volume names no backup; BackupBootMatches then stays as it came, which
    // differs from a backup that was compared and found different.
    if (f.BackupSector != 0) {
        std::vector<std::uint8_t> main(f.SectorSize), backup(f.SectorSize);
        if (!window.Read(0, main.size(), main.data()) ||
            !window.Read(std::uint64_t{f.BackupSector} * f.SectorSize, backup.size(), backup.data()))
            return window.ReadError("backup boot sector");
        info.BackupBootMatches = main == backup;
    }
    return info;
}

VolumeResult<VolumeInfo> ProbeExfat(const DeviceWindow& window, const std::uint8_t* sector, VolumeInfo info)
{
    VolumeResult<ExfatLayout> exfat = ParseExfatBootSector(sector, window.Size());
    if (!exfat.Ok()) {
        info.Problem = exfat.Error();
        return info;
    }
    const ExfatLayout& x = exfat.Value();
    // The main boot region (sectors 0-11) and its backup (12-23).
    std::vector<std::uint8_t> regions(std::size_t{24} * x.SectorSize);
    // All 24 sectors are read at once, so the offsets used below, up to the end of sector 12, lie
    // inside this buffer.
    if (!window.Read(0, regions.size(), regions.data()))
        return window.ReadError("exFAT boot region");
    const std::vector<std::uint8_t> checked(regions.begin(), regions.begin() + 11 * x.SectorSize);
    const std::uint32_t sum = ExfatBootChecksum(checked);
    // Sector 11 holds the checksum of sectors 0 to 10 repeated to its end: 128 copies in a sector
    // of 512 bytes. A single wrong copy condemns the region, and the geometry is then not
    // reported.
    for (std::uint32_t i = 0; i < x.SectorSize; i += 4)
        if (Le32(regions.data() + 11 * x.SectorSize + i) != sum) {
            info.Problem = VolumeError::Make(VolumeError::Kind::Damaged,
                                             "The exFAT boot region is damaged: its checksum does not match.");
            return info;
        }
    info.Kind = FileSystemKind::ExFat;
    info.Size = x.VolumeBytes;
    info.SectorSize = x.SectorSize;
    info.ClusterSize = x.ClusterSize;
    info.ClusterCount = x.ClusterCount;
    info.VolumeId = x.VolumeSerial;
    // Only the boot sector itself (sector 0 against sector 12) is compared, not the other sectors
    // of the two regions.
    info.BackupBootMatches = SameSector(regions.data(), regions.data() + 12 * x.SectorSize, x.SectorSize, true);
    return info;
}

} // namespace

VolumeResult<VolumeInfo> ProbeFileSystem(const DeviceWindow& window)
{
    VolumeInfo info;
    info.Start = window.Start();
    // Capped by the window's size, so a tiny volume is not read past its end; 4096 bytes reach
    // beyond the ext superblock.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(window.Size(), 4096)));
    if (!window.Read(0, head.size(), head.data()))
        return window.ReadError("start of the file system");
    // The tests below read a whole 512-byte sector. A shorter volume gets an Ok result with
    // nothing but its start filled in.
    if (head.size() < 512)
        return info;
    const std::uint8_t* sector = head.data();
    // The first match wins. The signatures in the boot sector are tried before ext, whose magic
    // lies outside that sector.
    if (LooksLikeExfatBootSector(sector))
        return ProbeExfat(window, sector, info);
    if (std::memcmp(sector + 3, "NTFS    ", 8) == 0) {
        info.Kind = FileSystemKind::Ntfs;
        return info;
    }
    if (LooksLikeFatBootSector(sector))
        return ProbeFat(window, sector, info);
    info.Kind = ExtKind(head);
    return info;
}
