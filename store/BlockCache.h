// SPDX-License-Identifier: GPL-3.0-or-later
// Small reads (a FAT entry, a bitmap byte) from a device window through a few cached blocks,
// so that walking a chain does not cost one system call per cluster.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DeviceWindow.h"

class BlockCache {
public:
    explicit BlockCache(const DeviceWindow& window) : Window_(window) {}

    // Exactly `length` bytes at `offset` of the window, or false (Window().Problem() says why).
    bool Read(std::uint64_t offset, std::size_t length, std::uint8_t* into);
    const DeviceWindow& Window() const { return Window_; }

private:
    static constexpr std::size_t BlockSize = 64 * 1024;
    static constexpr std::size_t Slots = 4;

    struct Block {
        std::uint64_t Offset = 0;
        std::vector<std::uint8_t> Bytes;  // empty while unused
    };
    const Block* Load(std::uint64_t blockOffset);

    DeviceWindow Window_;
    std::array<Block, Slots> Blocks_;
    std::size_t Next_ = 0;
};
