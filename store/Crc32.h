// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320), which GPT uses.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length);
