// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockCache.h"

#include <algorithm>
#include <cstring>

// The pointer leads into Blocks_ and holds until a later Load reuses that slot. Slots are refilled
// in turn, so a fifth distinct block replaces the first.
const BlockCache::Block* BlockCache::Load(std::uint64_t blockOffset)
{
    for (const Block& block : Blocks_)
        if (!block.Bytes.empty() && block.Offset == blockOffset)
            return &block;
    // The last block of the window may be shorter.
    const std::uint64_t length = std::min<std::uint64_t>(BlockSize, Window_.Size() - blockOffset);
    Block& slot = Blocks_[Next_];
    slot.Bytes.assign(static_cast<std::size_t>(length), 0);
    if (!Window_.Read(blockOffset, slot.Bytes.size(), slot.Bytes.data())) {
        // The slot still has the Offset of its former block; emptied, it cannot match that offset
        // with the wrong bytes. Next_ stays, so the next miss uses this slot again.
        slot.Bytes.clear();
        return nullptr;
    }
    slot.Offset = blockOffset;
    Next_ = (Next_ + 1) % Slots;
    return &slot;
}

bool BlockCache::Read(std::uint64_t offset, std::size_t length, std::uint8_t* into)
{
    if (!Window_.Holds(offset, length))
        return Window_.Read(offset, length, into);  // fails, and says why
    while (length > 0) {
        // Offset 65530 with length 10 takes 6 bytes from block 0, then 4 from the block at 65536.
        const std::uint64_t blockOffset = offset - offset % BlockSize;
        const Block* block = Load(blockOffset);
        if (!block)
            return false;
        const std::size_t within = static_cast<std::size_t>(offset - blockOffset);
        const std::size_t take = std::min(length, block->Bytes.size() - within);
        std::memcpy(into, block->Bytes.data() + within, take);
        into += take;
        offset += take;
        length -= take;
    }
    return true;
}
