// SPDX-License-Identifier: GPL-3.0-or-later
// The walk that finds where a ZSO block's LZ4 data ends, over any bytes: the first two give
// the block's size, the rest are its data. Whatever it finds must be inside the data, and the
// decoder on exactly that length gives the size or fails. The same bytes packed by liblz4 and
// padded with zeros must be found to end exactly where liblz4's data does.
#include <lz4.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Lz4BlockEnd.h"

namespace {

void WalkHostileBytes(const unsigned char* data, std::size_t size, std::size_t blockBytes)
{
    const std::optional<std::size_t> end = Lz4BlockEnd(data, size, blockBytes);
    if (!end)
        return;
    FuzzCheck(*end <= size, "the end lies inside the data");
    std::vector<char> out(blockBytes);
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(data), out.data(),
                                        static_cast<int>(*end), static_cast<int>(blockBytes));
    FuzzCheck(got < 0 || got == static_cast<int>(blockBytes), "the sequences give the size");
}

void WalkPackedBytes(const unsigned char* data, std::size_t size)
{
    std::string packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))), '\0');
    const int length = LZ4_compress_default(reinterpret_cast<const char*>(data), &packed[0],
                                            static_cast<int>(size), static_cast<int>(packed.size()));
    FuzzCheck(length > 0, "liblz4 packs every input");
    packed.resize(static_cast<std::size_t>(length));
    packed.append(7, '\0');  // padding, as an aligned block has
    const std::optional<std::size_t> end = Lz4BlockEnd(
        reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), size);
    FuzzCheck(end == static_cast<std::size_t>(length), "a packed block ends where liblz4's does");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t blockBytes = data[0] | std::size_t(data[1]) << 8;
    WalkHostileBytes(data + 2, size - 2, blockBytes);
    WalkPackedBytes(data + 2, size - 2);
    return 0;
}
