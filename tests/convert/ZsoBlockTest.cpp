// SPDX-License-Identifier: GPL-3.0-or-later
// A ZSO block as the copy reads it: its LZ4 data must give exactly the block's size, and what
// follows the data up to the next index entry may only be zeros that align the next block.
// Each case is a real one-block ZSO file read through the image's reader; the blocks are
// liblz4's own, or sequences written by hand where liblz4 never makes them.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "GameFiles.h"
#include "HeldImage.h"
#include "OpenImageSource.h"
#include "TempDir.h"

namespace {

constexpr std::size_t BlockBytes = 2048;
constexpr std::size_t FirstBlockAt = 32;  // after the header and an index of two entries

std::string Le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A ZSO of one 2048-byte block whose index entries enclose `packed` exactly.
std::string OneBlockZso(unsigned shift, const std::string& packed)
{
    std::string header = "ZISO" + Le32(24) + Le32(BlockBytes) + Le32(0) + Le32(BlockBytes);
    header += std::string{1, static_cast<char>(shift), 0, 0};
    const std::size_t end = FirstBlockAt + packed.size();
    EXPECT_EQ(end % (std::size_t(1) << shift), 0u) << "the block's end must be aligned";
    return header + Le32(FirstBlockAt >> shift) + Le32(static_cast<std::uint32_t>(end >> shift)) +
           packed;
}

// Text that LZ4 shrinks, with literals and matches of every length.
std::string Text(std::size_t size)
{
    std::string text;
    for (unsigned line = 0; text.size() < size; ++line)
        text += "BOOT2 = cdrom0:\\SLUS_" + std::to_string(200 + line * line % 97) + ".46;1\r\n";
    return text.substr(0, size);
}

std::string Packed(const std::string& data)
{
    return Lz4Packed(data.data(), data.size());
}

// An LZ4 length beyond a nibble of 15: bytes of 255 and a last one below.
std::string LongLength(std::size_t length)
{
    std::string bytes(length / 255, '\xFF');
    return bytes + static_cast<char>(length % 255);
}

// One sequence written by hand: its literals, then a match of `match` bytes `offset` back;
// with no match it is the last sequence.
std::string Sequence(const std::string& literals, unsigned offset = 0, std::size_t match = 0)
{
    const std::size_t matchNibble = match == 0 ? 0 : match - 4;
    std::string out(1, static_cast<char>(std::min<std::size_t>(literals.size(), 15) << 4 |
                                         std::min<std::size_t>(matchNibble, 15)));
    if (literals.size() >= 15)
        out += LongLength(literals.size() - 15);
    out += literals;
    if (match == 0)
        return out;
    out += Le32(offset).substr(0, 2);
    if (matchNibble >= 15)
        out += LongLength(matchNibble - 15);
    return out;
}

// `count` literals of Z, repeated by a match to 5 bytes short of the block, then "abcde": a
// block whose LZ4 data is 17 + count bytes long.
std::string RunOfZ(std::size_t count)
{
    return Sequence(std::string(count, 'Z'), 1, BlockBytes - count - 5) + Sequence("abcde");
}

std::string RunOfZData()
{
    return std::string(BlockBytes - 5, 'Z') + "abcde";
}

std::string TextEndingInZeros()
{
    return Text(BlockBytes - 40) + std::string(40, '\0');
}

struct BlockCase {
    const char* Label;
    unsigned Shift;
    std::function<std::string()> Block;  // the bytes between the block's index entries
    std::function<std::string()> Data;   // what the block holds when it is sound
    const char* Reason;                  // why it is damaged, or nullptr
};

const BlockCase Cases[] = {
    {"exactBlock", 0, [] { return Packed(Text(BlockBytes)); }, [] { return Text(BlockBytes); },
     nullptr},
    {"endsInLiteralZeros", 0,
     [] {
         const std::string packed = Packed(TextEndingInZeros());
         EXPECT_EQ(packed.substr(packed.size() - 5), std::string(5, '\0'));
         return packed;
     },
     TextEndingInZeros, nullptr},
    {"paddedAsFarAsItsAlignment", 3, [] { return RunOfZ(8) + std::string(7, '\0'); }, RunOfZData,
     nullptr},
    {"paddingAsLongAsItsAlignment", 3, [] { return RunOfZ(7) + std::string(8, '\0'); }, nullptr,
     "block 0 is followed by data that is not padding"},
    {"paddingWithoutAShift", 0, [] { return Packed(Text(BlockBytes)) + '\0'; }, nullptr,
     "block 0 is followed by data that is not padding"},
    {"nonZeroAfterTheEnd", 3, [] { return RunOfZ(8) + std::string("\0\0\0\1\0\0\0", 7); },
     nullptr, "block 0 is followed by data that is not padding"},
    {"decodesToTwiceItsSize", 0, [] { return Packed(Text(2 * BlockBytes)); }, nullptr,
     "block 0 does not decompress to its 2048 bytes"},
    {"decodesToLessThanItsSize", 0, [] { return Packed(Text(BlockBytes / 2)); }, nullptr,
     "block 0 does not decompress to its 2048 bytes"},
    {"matchWithOffsetZero", 0,
     [] { return Sequence("ab", 0, BlockBytes - 7) + Sequence("abcde"); }, nullptr,
     "block 0 does not decompress to its 2048 bytes"},
    {"matchReachingBeforeTheStart", 0,
     [] { return Sequence("ab", 3, BlockBytes - 7) + Sequence("abcde"); }, nullptr,
     "block 0 does not decompress to its 2048 bytes"},
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.Label;
}

class ZsoBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ZsoBlock, GivesExactlyItsSizeWithNothingButAlignmentAfterIt)
{
    const BlockCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("game.zso");
    WriteBytes(path, OneBlockZso(c.Shift, c.Block()));
    const std::unique_ptr<ImageFile> image = HeldImage(path);
    ASSERT_TRUE(image);
    OpenedSource opened = OpenImageSource(*image, ImageFormat::Zso);
    ASSERT_TRUE(opened.Source) << opened.Problem;

    std::string sector(BlockBytes, '\0');
    const Outcome read = opened.Source->Read(0, 1, reinterpret_cast<unsigned char*>(&sector[0]));
    if (c.Reason) {
        ASSERT_FALSE(read.Ok()) << "a damaged block was read";
        EXPECT_NE(read.Error.ToStdString().find(c.Reason), std::string::npos) << read.Error;
        EXPECT_NE(read.Error.ToStdString().find("is damaged"), std::string::npos) << read.Error;
    } else {
        ASSERT_TRUE(read.Ok()) << read.Error;
        EXPECT_EQ(sector, c.Data());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ZsoBlock, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Label); });

} // namespace
