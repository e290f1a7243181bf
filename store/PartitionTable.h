// SPDX-License-Identifier: GPL-3.0-or-later
// A disk's partition table: an MBR (with its logical partitions) or a GPT, as the partitions'
// numbers, places, type ids and the MBR's active flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceWindow.h"

struct Partition {
    int Number = 0;           // 1-4 primary, 5 on logical (MBR); the entry's index + 1 (GPT)
    std::uint64_t Start = 0;  // bytes from the start of the disk
    std::uint64_t Size = 0;   // bytes, as the table gives it
    std::string TypeId;       // "0x0c" (MBR type byte) or the GPT type GUID, upper case
    std::uint8_t MbrType = 0; // 0 on GPT
    bool Active = false;      // MBR: the boot flag; GPT: the legacy BIOS bootable attribute
    // The largest power of two the start is a multiple of (0 for a start at 0).
    std::uint64_t Alignment = 0;
};

struct PartitionTable {
    std::string Kind;  // "dos", "gpt", or "none" when there is no table
    std::vector<Partition> Partitions;
};

// The table of the disk, with sectors of `sectorSize` bytes; Damaged when a GPT's header or
// entries fail their checksum. A disk without the MBR signature has "none".
VolumeResult<PartitionTable> ReadPartitionTable(const DeviceWindow& disk, std::uint32_t sectorSize);

// GPT type GUIDs as text: the first three fields are stored little-endian.
std::string GuidText(const std::uint8_t* guid);
