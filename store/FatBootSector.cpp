// SPDX-License-Identifier: GPL-3.0-or-later
#include "FatBootSector.h"

#include "LittleEndian.h"

namespace {

using Kind = VolumeError::Kind;

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
// would pass that test too, so it is ruled out first.
bool PowerOfTwo(std::uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

VolumeError Damaged(const std::string& what)
{
    return VolumeError::Make(Kind::Damaged, "The FAT boot sector is damaged: " + what + ".");
}

// Linux and mtools take a FAT whose 16-bit FAT size is zero as FAT32, whatever its cluster
// count; mkfs.fat -F 32 makes such volumes with fewer than 65525 clusters.
FileSystemKind KindOf(std::uint16_t fat16Sectors, std::uint64_t clusters)
{
    if (fat16Sectors == 0)
        return FileSystemKind::Fat32;
    // With a 16-bit FAT size the cluster count alone decides: 4084 clusters are FAT12, 4085 are
    // FAT16.
    return clusters < 4085 ? FileSystemKind::Fat12 : FileSystemKind::Fat16;
}

} // namespace

bool LooksLikeFatBootSector(const std::uint8_t* s)
{
    const bool jump = (s[0] == 0xEB && s[2] == 0x90) || s[0] == 0xE9;
    const std::uint16_t sectorSize = Le16(s + 11);
    return jump && s[510] == 0x55 && s[511] == 0xAA && sectorSize >= 512 && sectorSize <= 4096 &&
           PowerOfTwo(sectorSize);
}

// Expects a sector that LooksLikeFatBootSector accepts, since the sector size is a divisor here.
// The order of the checks matters: each one makes the arithmetic after it meaningful, and the
// layout is returned only once all have passed.
VolumeResult<FatLayout> ParseFatBootSector(const std::uint8_t* s, std::uint64_t deviceBytes)
{
    FatLayout fat;
    fat.SectorSize = Le16(s + 11);
    fat.SectorsPerCluster = s[13];
    const std::uint32_t reserved = Le16(s + 14);
    const std::uint32_t fats = s[16];
    const std::uint32_t rootEntries = Le16(s + 17);
    const std::uint16_t fat16Sectors = Le16(s + 22);
    // A volume with too many sectors for the 16-bit field stores zero there and its count in the
    // 32-bit one.
    const std::uint64_t totalSectors = Le16(s + 19) != 0 ? Le16(s + 19) : Le32(s + 32);
    const std::uint64_t fatSectors = fat16Sectors != 0 ? fat16Sectors : Le32(s + 36);
    if (!PowerOfTwo(fat.SectorsPerCluster) || fat.SectorsPerCluster > 128)
        return Damaged("it gives " + std::to_string(fat.SectorsPerCluster) + " sectors per cluster");
    if (reserved == 0 || fats == 0 || fatSectors == 0 || totalSectors == 0)
        return Damaged("it gives no reserved sectors, no FAT or no sectors");
    // Rounded up to whole sectors: with 512-byte sectors, 512 entries of 32 bytes take 32 sectors
    // and 513 take 33. FAT32 has zero entries here and so zero sectors.
    const std::uint64_t rootSectors = (std::uint64_t{rootEntries} * 32 + fat.SectorSize - 1) / fat.SectorSize;
    const std::uint64_t dataSector = reserved + fats * fatSectors + rootSectors;
    // Also keeps the unsigned subtraction below from wrapping round to a huge cluster count.
    if (dataSector >= totalSectors)
        return Damaged("its data area starts past its end");
    const std::uint64_t clusters = (totalSectors - dataSector) / fat.SectorsPerCluster;
    fat.Kind = KindOf(fat16Sectors, clusters);
    const bool fat32 = fat.Kind == FileSystemKind::Fat32;
    // Clusters are numbered from 2, so the highest number is the count plus one. These limits keep
    // it at 0x0FFFFFF6 or 0xFFF6, just below the value that marks a bad cluster.
    if (clusters == 0 || clusters > (fat32 ? 0x0FFFFFF5u : 0xFFF5u))
        return Damaged("it gives " + std::to_string(clusters) + " clusters");
    fat.ClusterCount = static_cast<std::uint32_t>(clusters);
    const std::uint64_t entryBits = fat32 ? 32 : fat.Kind == FileSystemKind::Fat16 ? 16 : 12;
    // The first two FAT entries belong to no cluster, hence the 2. Counted in bits because a FAT12
    // entry is a byte and a half: one 512-byte sector has 4096 bits, enough for 341 entries and so
    // 339 clusters.
    if (fatSectors * fat.SectorSize * 8 < (clusters + 2) * entryBits)
        return Damaged("its FAT is too short for its clusters");
    if (fat32 && rootEntries != 0)
        return Damaged("a FAT32 volume with a fixed root folder");
    // With mirroring off (bit 7 of the flags), the low bits name the one FAT in use.
    const std::uint32_t activeFat = fat32 && (Le16(s + 40) & 0x80) != 0 ? Le16(s + 40) & 0x0F : 0;
    if (activeFat >= fats)
        return Damaged("it names FAT " + std::to_string(activeFat) + " of " + std::to_string(fats));
    fat.FatOffset = (reserved + activeFat * fatSectors) * fat.SectorSize;
    fat.FatBytes = fatSectors * fat.SectorSize;
    fat.RootOffset = (reserved + fats * fatSectors) * fat.SectorSize;
    fat.RootBytes = rootSectors * fat.SectorSize;
    fat.DataOffset = dataSector * fat.SectorSize;
    fat.VolumeBytes = totalSectors * fat.SectorSize;
    fat.RootCluster = fat32 ? Le32(s + 44) : 0;
    fat.VolumeId = Le32(s + (fat32 ? 67 : 39));
    // A backup outside the reserved sectors is treated as none, not as damage.
    fat.BackupSector = fat32 && Le16(s + 50) != 0 && Le16(s + 50) < reserved ? Le16(s + 50) : 0;
    // Testing for less than 2 first keeps the subtraction from wrapping. With 100 clusters the
    // valid numbers are 2 to 101.
    if (fat32 && (fat.RootCluster < 2 || fat.RootCluster - 2 >= fat.ClusterCount))
        return Damaged("its root folder starts at cluster " + std::to_string(fat.RootCluster) + ", outside the volume");
    // Checked last, so a volume is reported as cut short only when its fields otherwise agree with
    // each other.
    if (fat.VolumeBytes > deviceBytes)
        return VolumeError::Make(Kind::Refused, "The file system claims " + std::to_string(fat.VolumeBytes) +
                                                    " bytes, but the device holds only " +
                                                    std::to_string(deviceBytes) + ": it is cut short.");
    return fat;
}
