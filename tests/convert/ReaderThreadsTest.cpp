// SPDX-License-Identifier: GPL-3.0-or-later
// A compressed image copied by several readers at once, in ranges as a run's parts cut it:
// every range holds exactly the plain image's bytes, whatever the blocks, the steps and the
// readers; and a damaged block fails the copy as it fails a single reader's.
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "HeldImage.h"
#include "IsoImage.h"
#include "OpenImageSource.h"
#include "SourceCopy.h"
#include "TempDir.h"
#include "UniqueFd.h"

namespace {

struct ReaderCase {
    const char* Name;
    CompressedLayout Layout;
    unsigned Readers;
    std::size_t Step;  // a reader's step, small so that the readers take turns often
    int Ranges;        // the image cut into this many ranges, one copy each
};

bool EveryFifth(std::uint64_t block)
{
    return block % 5 == 0;
}

bool Every(std::uint64_t)
{
    return true;
}

const ReaderCase Cases[] = {
    {"zsoEightRangesOfFewBlocks", {Packing::Lz4, 0, 2048, EveryFifth}, 4, 3 * 2048, 8},
    {"csoEightRangesOfFewBlocks", {Packing::Deflate, 0, 2048, EveryFifth}, 4, 3 * 2048, 8},
    {"zsoPaddedBlocksSplitBySteps", {Packing::Lz4, 4, 16384}, 3, 6 * 2048, 3},
    {"csoPaddedBlocksOneReader", {Packing::Deflate, 2, 8192}, 1, SourceCopyStep, 2},
    {"zsoMoreReadersThanSteps", {Packing::Lz4, 0, 4096}, 16, SourceCopyStep, 1},
    // Stored blocks side by side are read straight into the step, across block and step edges.
    {"zsoAllStoredAcrossSteps", {Packing::Lz4, 0, 16384, Every}, 3, 5 * 2048, 3},
    {"csoAllStoredPaddedApart", {Packing::Deflate, 12, 2048, Every}, 2, 4 * 2048, 2},
};

std::ostream& operator<<(std::ostream& out, const ReaderCase& c)
{
    return out << c.Name;
}

// Text, noise and zeros, so that blocks pack well, badly and to almost nothing.
std::string Mixed(std::size_t size)
{
    std::string bytes;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        switch (i / 3000 % 3) {
        case 0: bytes += static_cast<char>('A' + i % 23); break;
        case 1: seed = seed * 1103515245u + 12345u; bytes += static_cast<char>(seed >> 24); break;
        default: bytes += '\0';
        }
    }
    return bytes;
}

class ReaderThreads : public ::testing::TestWithParam<ReaderCase> {
protected:
    // A game image packed as `layout`, held open; `plain` is its data.
    std::unique_ptr<ImageFile> Packed(const CompressedLayout& layout, std::string& plain)
    {
        const std::string iso = dir.File("game.iso");
        const std::string packed = dir.File("game.cmp");
        if (!MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")},
                                {"DATA.BIN", Mixed(700 * 1024)}}) ||
            !WriteCompressed(iso, packed, layout))
            return nullptr;
        plain = ReadBytes(iso);
        return HeldImage(packed);
    }

    TempDir dir;
};

Outcome CopyRangeOf(const ImageFile& image, const std::string& target, std::int64_t offset,
                    std::int64_t length, const ReaderCase& c)
{
    UniqueFd part(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    EXPECT_TRUE(part.IsOpen()) << target;
    std::atomic<std::int64_t> done{0};
    StopToken stop;
    const CopyJob job{-1, image.Path(), part.Get(), wxString::FromUTF8(target), offset, length,
                      done, stop};
    return CopyThroughSource([&] { return OpenImageSource(image); }, job, c.Readers, c.Step);
}

TEST_P(ReaderThreads, EveryRangeIsThePlainImage)
{
    const ReaderCase& c = GetParam();
    std::string plain;
    const std::unique_ptr<ImageFile> image = Packed(c.Layout, plain);
    ASSERT_TRUE(image);

    const auto sectors = static_cast<std::int64_t>(plain.size() / 2048);
    for (int r = 0; r < c.Ranges; ++r) {
        const std::int64_t offset = sectors * r / c.Ranges * 2048;
        const std::int64_t end = sectors * (r + 1) / c.Ranges * 2048;
        const std::string target = dir.File("part." + std::to_string(r));
        const Outcome copied = CopyRangeOf(*image, target, offset, end - offset, c);
        ASSERT_TRUE(copied.Ok()) << copied.Error;
        EXPECT_TRUE(ReadBytes(target) == plain.substr(static_cast<std::size_t>(offset),
                                                      static_cast<std::size_t>(end - offset)))
            << "range " << r;
    }
}

// The readers ahead of a damaged block have copied what follows it; the copy still fails
// with that block's damage, the first step that failed.
TEST_P(ReaderThreads, DamagedBlockFailsTheCopyNamingIt)
{
    const ReaderCase& c = GetParam();
    const std::string iso = dir.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")},
                                   {"DATA.BIN", Mixed(700 * 1024)}}));
    CompressedLayout layout = c.Layout;
    layout.StorePlain = [](std::uint64_t) { return false; };
    const std::string packed = dir.File("game.cmp");
    ASSERT_TRUE(WriteCompressed(iso, packed, layout));
    const std::string plain = ReadBytes(iso);
    // The index entry of block `damaged` and the next tell where its packed bytes lie.
    const std::string bytes = ReadBytes(packed);
    const auto entry = [&](std::uint64_t block) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[24 + 4 * block + i]);
        return value;
    };
    constexpr std::uint32_t StoredPlain = 0x80000000u;
    const auto offset = [&](std::uint64_t block) {
        return std::uint64_t(entry(block) & ~StoredPlain) << layout.Shift;
    };
    // Past the middle, the first block that is packed (noise is stored plain).
    std::uint64_t damaged = plain.size() / layout.BlockBytes / 2;
    while (entry(damaged) & StoredPlain)
        ++damaged;
    std::string broken = bytes;
    for (std::uint64_t at = offset(damaged); at < offset(damaged + 1); ++at)
        broken[at] = static_cast<char>(0xFF);
    WriteBytes(packed, broken);
    const auto image = HeldImage(packed);
    ASSERT_TRUE(image);

    const Outcome copied = CopyRangeOf(*image, dir.File("part"), 0,
                                       static_cast<std::int64_t>(plain.size()), c);
    EXPECT_EQ(copied.Result, Outcome::Kind::Failed);
    EXPECT_NE(copied.Error.find(wxString::Format("block %llu ", static_cast<unsigned long long>(damaged))),
              wxString::npos)
        << copied.Error;
}

// A reader that raises the stop as it comes to sector `at`, the way a cancel lands while the
// readers are spread over the range.
class StopOnReaching final : public ImageSource {
public:
    StopOnReaching(std::unique_ptr<ImageSource> inner, StopToken& stop, std::int64_t at)
        : Inner_(std::move(inner)), Stop_(stop), At_(at)
    {
    }

    std::int64_t DataBytes() const override { return Inner_->DataBytes(); }
    Outcome Read(std::int64_t first, std::size_t count, unsigned char* out) override
    {
        if (first + std::int64_t(count) > At_)
            Stop_.Raise();
        return Inner_->Read(first, count, out);
    }

private:
    std::unique_ptr<ImageSource> Inner_;
    StopToken& Stop_;
    const std::int64_t At_;
};

// Every reader, waiting for its turn or for its buffer to be written, hears the stop: the copy
// ends as stopped, and what it wrote is the plain image's start. Small steps, so that the stop
// lands with steps left for every reader.
TEST_P(ReaderThreads, StopInTheMiddleEndsEveryReader)
{
    const ReaderCase& c = GetParam();
    std::string plain;
    const std::unique_ptr<ImageFile> image = Packed(c.Layout, plain);
    ASSERT_TRUE(image);

    const std::string target = dir.File("part");
    UniqueFd part(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(part.IsOpen());
    std::atomic<std::int64_t> done{0};
    StopToken stop;
    const auto length = static_cast<std::int64_t>(plain.size());
    const CopyJob job{-1, image->Path(), part.Get(), wxString::FromUTF8(target), 0, length, done, stop};
    const std::int64_t middle = length / 2048 / 2;
    const Outcome copied = CopyThroughSource(
        [&] {
            OpenedSource opened = OpenImageSource(*image);
            opened.Source = std::make_unique<StopOnReaching>(std::move(opened.Source), stop, middle);
            return opened;
        },
        job, c.Readers, std::min<std::size_t>(c.Step, 8 * 2048));
    EXPECT_EQ(copied.Result, Outcome::Kind::Stopped) << copied.Error;
    const std::string written = ReadBytes(target);
    EXPECT_LT(written.size(), plain.size());
    EXPECT_TRUE(written == plain.substr(0, written.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderThreads, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
