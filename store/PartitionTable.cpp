// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartitionTable.h"

#include <cstdio>
#include <cstring>

#include "Crc32.h"
#include "LittleEndian.h"

namespace {

using Kind = VolumeError::Kind;
// Bounds the walk along the chain of logical partitions: numbers 5 to 132 at most.
constexpr int MaxLogicalPartitions = 128;
// Caps what a GPT header can make ReadGpt allocate. The usual 128 entries of 128 bytes take 16384
// bytes, well below it.
constexpr std::uint32_t MaxGptEntryBytes = 1u << 20;

bool IsExtended(std::uint8_t type)
{
    return type == 0x05 || type == 0x0F || type == 0x85;
}

// Adding one to the complement gives the two's complement negative, so the AND keeps just the
// lowest set bit: a start at 32256 (sector 63 of 512 bytes) gives 512. Unsigned arithmetic wraps,
// so a start of 0 gives 0.
std::uint64_t AlignmentOf(std::uint64_t start)
{
    return start & (~start + 1);
}

std::string TypeByte(std::uint8_t type)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", type);
    return text;
}

// The entry's start counts from `baseSector`: 0 for a primary partition, the sector of its own
// boot record for a logical one. Both products are taken in 64 bits, since a 32-bit one would wrap
// from 4 GiB on.
Partition MbrPartition(int number, const std::uint8_t* entry, std::uint64_t baseSector, std::uint32_t sectorSize)
{
    Partition p;
    p.Number = number;
    p.MbrType = entry[4];
    p.TypeId = TypeByte(entry[4]);
    p.Active = entry[0] == 0x80;
    p.Start = (baseSector + Le32(entry + 8)) * sectorSize;
    p.Size = std::uint64_t{Le32(entry + 12)} * sectorSize;
    p.Alignment = AlignmentOf(p.Start);
    return p;
}

// The logical partitions: a chain of boot records inside the extended partition, each naming
// one partition and the next record. The chain must move forward, so it cannot loop.
VolumeResult<bool> AddLogical(const DeviceWindow& disk, std::uint32_t sectorSize, std::uint64_t extended,
                              PartitionTable& table)
{
    std::vector<std::uint8_t> sector(sectorSize);
    std::uint64_t record = extended;
    // The number follows the place in the chain, so a record without a partition of its own still
    // uses one up.
    for (int number = 5; number < 5 + MaxLogicalPartitions; ++number) {
        if (!disk.Read(record * sectorSize, sector.size(), sector.data()))
            return disk.ReadError("logical partition table");
        // A record without the signature ends the chain quietly and keeps the partitions found so
        // far; a failed read fails the whole table.
        if (sector[510] != 0x55 || sector[511] != 0xAA)
            break;
        const std::uint8_t* own = sector.data() + 446;
        const std::uint8_t* next = own + 16;
        if (own[4] != 0 && Le32(own + 12) != 0)
            table.Partitions.push_back(MbrPartition(number, own, record, sectorSize));
        // The link counts from the start of the extended partition, not from this record: with
        // `extended` at 2048, a link of 206848 leads to sector 208896. Passing `record` as the
        // base here would lose the chain from its third record on.
        const std::uint64_t following = extended + Le32(next + 8);
        if (!IsExtended(next[4]) || following <= record)
            break;
        record = following;
    }
    return true;
}

// The header is in the disk's second sector, so its place depends on `sectorSize`. Each field is
// checked before it sizes a buffer or a read, and no entry is used until both checksums match.
VolumeResult<PartitionTable> ReadGpt(const DeviceWindow& disk, std::uint32_t sectorSize)
{
    std::vector<std::uint8_t> header(sectorSize);
    if (!disk.Read(sectorSize, header.size(), header.data()))
        return disk.ReadError("GPT header");
    const std::uint32_t headerSize = Le32(header.data() + 12);
    // The size is bounded before the copy below: 92 bytes cover the fields read here, and more
    // than a sector would run past the buffer.
    if (std::memcmp(header.data(), "EFI PART", 8) != 0 || headerSize < 92 || headerSize > sectorSize)
        return VolumeError::Make(Kind::Damaged, "The disk's GPT header is missing or damaged.");
    std::vector<std::uint8_t> zeroed(header.begin(), header.begin() + headerSize);
    // The header's checksum is computed with its own four bytes as zero, hence the copy; the
    // stored value is still read from `header`.
    std::memset(zeroed.data() + 16, 0, 4);
    if (Crc32(zeroed.data(), zeroed.size()) != Le32(header.data() + 16))
        return VolumeError::Make(Kind::Damaged, "The disk's GPT header is damaged: its checksum does not match.");
    const std::uint64_t entriesAt = Le64(header.data() + 72);
    const std::uint32_t count = Le32(header.data() + 80);
    const std::uint32_t entrySize = Le32(header.data() + 84);
    // The product is taken in 64 bits, so that a huge count cannot wrap to a small size. The bound
    // on `entriesAt` also keeps its conversion to bytes from overflowing.
    if (entrySize < 128 || entrySize % 8 != 0 || count == 0 ||
        std::uint64_t{count} * entrySize > MaxGptEntryBytes || entriesAt > disk.Size() / sectorSize)
        return VolumeError::Make(Kind::Damaged, "The disk's GPT header gives an impossible partition array.");
    std::vector<std::uint8_t> entries(std::size_t{count} * entrySize);
    if (!disk.Read(entriesAt * sectorSize, entries.size(), entries.data()))
        return disk.ReadError("GPT partition array");
    if (Crc32(entries.data(), entries.size()) != Le32(header.data() + 88))
        return VolumeError::Make(Kind::Damaged, "The disk's GPT partition array is damaged: its checksum does not match.");
    PartitionTable table{"gpt", {}};
    static const std::uint8_t unused[16] = {};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = entries.data() + std::size_t{i} * entrySize;
        const std::uint64_t first = Le64(e + 32), last = Le64(e + 40);
        // An all-zero type GUID marks an unused entry. The limit on `last` keeps the end of the
        // partition in bytes within 64 bits.
        if (std::memcmp(e, unused, 16) == 0 || last < first || last >= (~std::uint64_t{0}) / sectorSize)
            continue;
        Partition p;
        // Skipped entries keep their numbers: with entry 1 unused, the partition in entry 2 is
        // still number 2.
        p.Number = static_cast<int>(i) + 1;
        p.TypeId = GuidText(e);
        p.Start = first * sectorSize;
        // `last` is inclusive: sectors 2048 to 4095 are 2048 sectors, 1 MiB at 512 bytes each.
        p.Size = (last - first + 1) * sectorSize;
        p.Active = Le64(e + 48) & 0x4;
        p.Alignment = AlignmentOf(p.Start);
        table.Partitions.push_back(p);
    }
    return table;
}

} // namespace

// Bytes 28 73 2A C1 at the front print as C12A7328; the last eight bytes print in stored order.
// The 36 characters and the zero byte fit in `text`.
std::string GuidText(const std::uint8_t* g)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Le32(g), Le16(g + 4),
                  Le16(g + 6), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return text;
}

VolumeResult<PartitionTable> ReadPartitionTable(const DeviceWindow& disk, std::uint32_t sectorSize)
{
    std::vector<std::uint8_t> mbr(512);
    if (disk.Size() < 512)
        return PartitionTable{"none", {}};
    if (!disk.Read(0, mbr.size(), mbr.data()))
        return disk.ReadError("partition table");
    if (mbr[510] != 0x55 || mbr[511] != 0xAA)
        return PartitionTable{"none", {}};
    // Type 0xEE in any slot hands the disk to ReadGpt before an MBR entry is listed. Its failure
    // is returned as it is, with no fall back to the MBR entries.
    for (int i = 0; i < 4; ++i)
        if (mbr[446 + 16 * i + 4] == 0xEE)
            return ReadGpt(disk, sectorSize);
    PartitionTable table{"dos", {}};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* entry = mbr.data() + 446 + 16 * i;
        if (entry[4] == 0 || Le32(entry + 12) == 0)
            continue;
        // An extended partition is listed itself, ahead of the logical ones found inside it.
        table.Partitions.push_back(MbrPartition(i + 1, entry, 0, sectorSize));
        if (IsExtended(entry[4])) {
            VolumeResult<bool> logical = AddLogical(disk, sectorSize, Le32(entry + 8), table);
            if (!logical.Ok())
                return logical.Error();
        }
    }
    return table;
}
