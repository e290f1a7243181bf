// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 (poly 0x04C11DB7, MSB first, init 0, no final XOR) over a name and its zero byte.
#pragma once

#include <cstdint>
#include <string>

std::uint32_t GameNameCrc(const char* name);
std::uint32_t GameNameCrc(const std::string& name);
