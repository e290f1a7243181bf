// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameNameCrc.h"

#include <array>

namespace {

constexpr std::uint32_t Polynomial = 0x04C11DB7;

// Built at compile time, so threads share it without any set-up race.
constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t k = 0; k < 256; ++k) {
        // The index starts in the top byte because bits leave from that end. For k = 1, seven
        // shifts reach 0x80000000 and the eighth folds in the polynomial, so Table[1] is
        // 0x04C11DB7.
        std::uint32_t value = k << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ Polynomial : value << 1;
        table[k] = value;
    }
    return table;
}

constexpr auto Table = MakeTable();

constexpr std::uint32_t Step(std::uint32_t crc, unsigned char byte)
{
    return (crc << 8) ^ Table[(crc >> 24) ^ byte];
}

} // namespace

std::uint32_t GameNameCrc(const char* name)
{
    std::uint32_t crc = 0;
    // Read as unsigned: a negative char would spoil the table index for bytes above 0x7F.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        crc = Step(crc, *p);
    return Step(crc, 0);
}

std::uint32_t GameNameCrc(const std::string& name)
{
    return GameNameCrc(name.c_str());
}
