// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExfatBootSector.h"

#include <cstring>

#include "LittleEndian.h"

namespace {

VolumeError Damaged(const std::string& what)
{
    return VolumeError::Make(VolumeError::Kind::Damaged, "The exFAT boot sector is damaged: " + what + ".");
}

} // namespace

// Compares eight bytes at offset 3, trailing spaces included, so `s` must hold at least 11 bytes.
bool LooksLikeExfatBootSector(const std::uint8_t* s)
{
    return std::memcmp(s + 3, "EXFAT   ", 8) == 0;
}

VolumeResult<ExfatLayout> ParseExfatBootSector(const std::uint8_t* s, std::uint64_t deviceBytes)
{
    const unsigned sectorShift = s[108];
    const unsigned clusterShift = s[109];
    // This bound comes first: `25 - sectorShift` below is unsigned and would wrap for a shift
    // above 25, letting any cluster shift through.
    if (sectorShift < 9 || sectorShift > 12)
        return Damaged("it gives sectors of 2^" + std::to_string(sectorShift) + " bytes");
    // Clusters end at 2^25 bytes; with 512-byte sectors (shift 9) the cluster shift may be at most
    // 16.
    if (clusterShift > 25 - sectorShift)
        return Damaged("it gives clusters of 2^" + std::to_string(sectorShift + clusterShift) + " bytes");
    if (s[110] != 1 && s[110] != 2)
        return Damaged("it gives " + std::to_string(s[110]) + " FATs");
    ExfatLayout fs;
    fs.SectorSize = 1u << sectorShift;
    fs.ClusterSize = std::uint64_t{1} << (sectorShift + clusterShift);
    const std::uint64_t volumeSectors = Le64(s + 72);
    const std::uint64_t fatSectors = Le32(s + 84);
    // Bit 0 of the volume flags names the FAT in use when there are two.
    const std::uint64_t activeFat = s[110] == 2 ? (Le16(s + 106) & 1) : 0;
    fs.ClusterCount = Le32(s + 92);
    fs.RootCluster = Le32(s + 96);
    fs.VolumeSerial = Le32(s + 100);
    // The bits that the next shift would push out must be zero; for 512-byte sectors the count
    // must stay below 2^55.
    if (volumeSectors >> (64 - sectorShift) != 0)
        return Damaged("its length overflows");
    fs.VolumeBytes = volumeSectors << sectorShift;
    // `activeFat` skips one whole FAT: offset 128, length 64 and the second FAT in use give (128 +
    // 64) * 512 = 98304.
    fs.FatOffset = (Le32(s + 80) + activeFat * fatSectors) << sectorShift;
    fs.HeapOffset = std::uint64_t{Le32(s + 88)} << sectorShift;
    // Clusters are numbered from 2, so this limit keeps the highest number at 0xFFFFFFF6, just
    // below the FAT's mark for a bad cluster.
    if (fs.ClusterCount == 0 || fs.ClusterCount > 0xFFFFFFF5u)
        return Damaged("it gives " + std::to_string(fs.ClusterCount) + " clusters");
    // Four bytes for each cluster and for the two entries before cluster 2: 1000 clusters need
    // 4008 bytes, thus eight 512-byte sectors.
    if ((fatSectors << sectorShift) < (std::uint64_t{fs.ClusterCount} + 2) * 4)
        return Damaged("its FAT is too short for its clusters");
    if (fs.FatOffset + (fatSectors << sectorShift) > fs.VolumeBytes ||
        fs.HeapOffset + std::uint64_t{fs.ClusterCount} * fs.ClusterSize > fs.VolumeBytes)
        return Damaged("its FAT or its clusters lie past its end");
    // The first test keeps `RootCluster - 2` from wrapping below zero.
    if (fs.RootCluster < 2 || fs.RootCluster - 2 >= fs.ClusterCount)
        return Damaged("its root folder starts at cluster " + std::to_string(fs.RootCluster) + ", outside the volume");
    if (fs.VolumeBytes > deviceBytes)
        return VolumeError::Make(VolumeError::Kind::Refused,
                                 "The file system claims " + std::to_string(fs.VolumeBytes) +
                                     " bytes, but the device holds only " + std::to_string(deviceBytes) +
                                     ": it is cut short.");
    return fs;
}

std::uint32_t ExfatBootChecksum(const std::vector<std::uint8_t>& region)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < region.size(); ++i) {
        if (i == 106 || i == 107 || i == 112)  // volume flags and percent in use change freely
            continue;
        // Rotates the sum right by one bit, then adds the byte modulo 2^32: a sum of 3 and a byte
        // of 5 give 0x80000006.
        sum = ((sum & 1) ? 0x80000000u : 0) + (sum >> 1) + region[i];
    }
    return sum;
}
