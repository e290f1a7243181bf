// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressedSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <lz4.h>
#include <wx/translation.h>

#include "FileIo.h"
#include "Lz4BlockEnd.h"
#include "SystemError.h"

namespace {

// The top bit of an index entry marks a block stored without compression; the 31 bits below it
// hold the block's offset, shifted right by the header's Shift.
constexpr std::uint32_t StoredPlain = 0x80000000u;
// A 31-bit offset shifted left by at most 31 needs 62 bits, so OffsetOf cannot overflow.
constexpr unsigned MaxShift = 31;
// The index entries a reader holds at a time: 64 KiB, where a DVD's whole index at 2048-byte
// blocks is 9 MB, and every reader thread of every part has a reader of its own.
constexpr std::uint64_t IndexWindowBlocks = 16 * 1024;
// Packed data is read in runs of consecutive blocks of up to this many bytes (a single larger
// block is read whole): one read for hundreds of small blocks.
constexpr std::uint64_t RunBytes = std::uint64_t(1) << 20;
// Far above a dual-layer DVD's 8.5 GB; it keeps every size and offset well inside 64 bits.
constexpr std::uint64_t MaxDataBytes = std::uint64_t(1) << 40;

// Put together byte by byte, so neither the host's byte order nor the pointer's alignment matters.
std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t Le64(const unsigned char* p)
{
    return std::uint64_t(Le32(p)) | std::uint64_t(Le32(p + 4)) << 32;
}

// The flag is masked off before the shift: entry 0x80000010 with a shift of 2 gives offset 64.
std::uint64_t OffsetOf(std::uint32_t entry, unsigned shift)
{
    return std::uint64_t(entry & ~StoredPlain) << shift;
}

// Every block holds BlockBytes except perhaps the last: with 10240 data bytes in blocks of 4096,
// block 2 starts at 8192 and holds 2048. The block must be below header.Blocks, or the subtraction
// wraps.
std::uint64_t BlockDataBytes(const CompressedHeader& header, std::uint64_t block)
{
    const std::uint64_t start = block * header.BlockBytes;
    return std::min<std::uint64_t>(header.BlockBytes, header.DataBytes - start);
}

// A compressed block longer than this is no compressed block: the writers store a block plain
// when it does not shrink. The slack covers the formats' worst cases and the alignment.
std::uint64_t MaxPackedBytes(const CompressedHeader& header)
{
    // Capped at one block, so that a large shift cannot stretch the limit to gigabytes. For
    // 2048-byte blocks and shift 0 the limit is 2048 + 256 + 64 + 1 = 2369 bytes.
    const std::uint64_t alignment =
        std::min<std::uint64_t>(std::uint64_t(1) << header.Shift, header.BlockBytes);
    return std::uint64_t(header.BlockBytes) + header.BlockBytes / 8 + 64 + alignment;
}

// Repeats short reads until the buffer is full. On false, `error` is the errno of a failed read,
// or 0 when the file ended first; the callers choose between a read failure and a damaged image by
// that.
bool ReadWhole(int fd, unsigned char* out, std::size_t size, std::uint64_t at, int& error)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ReadSomeAt(fd, out + got, size - got, static_cast<off_t>(at + got));
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Works on the bytes alone and returns either a header or the reason there is none. The order of
// the checks counts: the block size is known to be nonzero before anything is divided by it, and
// the data size is bounded before it is rounded up.
CompressedHeaderParse ParseCompressedHeader(const unsigned char* bytes, std::size_t size,
                                            std::uint64_t fileBytes)
{
    if (size < CompressedHeaderBytes)
        return {std::nullopt, _("it is shorter than its header")};
    CompressedHeader header;
    if (std::memcmp(bytes, "CISO", 4) == 0)
        header.Format = ImageFormat::Cso;
    else if (std::memcmp(bytes, "ZISO", 4) == 0)
        header.Format = ImageFormat::Zso;
    else
        return {std::nullopt, _("it does not start with CISO or ZISO")};
    // The header size at byte 4 is left alone: CSO v1 writers fill it unreliably.
    header.DataBytes = Le64(bytes + 8);
    header.BlockBytes = Le32(bytes + 16);
    const unsigned version = bytes[20];
    header.Shift = bytes[21];
    const std::uint32_t block = header.BlockBytes;
    // A power of two shares no bit with the number below it; 6144 & 6143 leaves 4096 and is
    // refused.
    if (block < DataSectorBytes || block > MaxCompressedBlockBytes || (block & (block - 1)) != 0)
        return {std::nullopt, wxString::Format(_("its block size %u is not a power of two from "
                                                 "2048 to 16 MiB"),
                                               static_cast<unsigned>(block))};
    if (version > 1)
        return {std::nullopt, wxString::Format(_("it is of version %u, and only version 1 is read"),
                                               version)};
    if (header.Shift > MaxShift)
        return {std::nullopt, wxString::Format(_("its index shift %u is too large"), header.Shift)};
    if (header.DataBytes == 0 || header.DataBytes % DataSectorBytes != 0)
        return {std::nullopt, wxString::Format(_("its data size %llu is not a whole number of "
                                                 "2048-byte sectors"),
                                               static_cast<unsigned long long>(header.DataBytes))};
    if (header.DataBytes > MaxDataBytes)
        return {std::nullopt, wxString::Format(_("its data size %llu is larger than any disc's"),
                                               static_cast<unsigned long long>(header.DataBytes))};
    // Rounded up, so a short last block counts: 10240 bytes in blocks of 4096 make 3 blocks.
    header.Blocks = (header.DataBytes + block - 1) / block;
    // The index has one entry more than there are blocks, since the last block's end is the extra
    // entry's offset. The first test keeps the subtraction from wrapping.
    if (fileBytes < CompressedHeaderBytes || (fileBytes - CompressedHeaderBytes) / 4 < header.Blocks + 1)
        return {std::nullopt, _("its index does not fit in the file")};
    return {header, wxString()};
}

// Checks one stretch of the index and returns an empty text when it is sound. `count` entries
// describe count - 1 blocks, as a block's length is the distance to the next entry; neighbouring
// stretches share one entry, so no pair goes unchecked.
wxString CompressedIndexProblem(const CompressedHeader& header, const std::uint32_t* entries,
                                std::size_t count, std::uint64_t firstBlock,
                                std::uint64_t fileBytes)
{
    if (count < 2 || firstBlock + count - 1 > header.Blocks)
        return _("its index is incomplete");
    const std::uint64_t indexEnd = CompressedHeaderBytes + 4 * (header.Blocks + 1);
    if (firstBlock == 0 && OffsetOf(entries[0], header.Shift) < indexEnd)
        return _("its first block starts inside its index");
    // Only the stretch with the final entry is held against the file size; as offsets may not go
    // back, that bounds all the earlier ones too.
    if (firstBlock + count - 1 == header.Blocks &&
        OffsetOf(entries[count - 1], header.Shift) > fileBytes)
        return _("its index ends beyond the end of the file");
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint64_t block = firstBlock + i;
        const std::uint64_t start = OffsetOf(entries[i], header.Shift);
        const std::uint64_t end = OffsetOf(entries[i + 1], header.Shift);
        if (end < start)
            return wxString::Format(_("its index goes back at block %llu"),
                                    static_cast<unsigned long long>(block));
        const std::uint64_t length = end - start;
        const bool plain = (entries[i] & StoredPlain) != 0;
        // A plain block may be longer than its data, as padding can follow it, but never shorter.
        // A compressed one must have at least one byte and stay within MaxPackedBytes.
        if (plain ? length < BlockDataBytes(header, block)
                  : length == 0 || length > MaxPackedBytes(header))
            return wxString::Format(_("block %llu has %llu bytes, which cannot hold its data"),
                                    static_cast<unsigned long long>(block),
                                    static_cast<unsigned long long>(length));
    }
    return wxString();
}

CompressedSource::CompressedSource(UniqueFd file, wxString name, ImageFormat format)
    : File_(std::move(file)), Name_(std::move(name))
{
    // Nothing is thrown for an unusable image: the reason stays in Problem_, which is empty after
    // a sound load. Load uses File_ and Name_, so it runs once both are set.
    Problem_ = Load(format);
}

CompressedSource::~CompressedSource()
{
    // Set only after inflateInit2 succeeded; for a ZSO or a load that failed earlier there is no
    // zlib state to release.
    if (InflateReady_)
        inflateEnd(&Inflate_);
}

// Header first, then the whole index, then the buffers and the decompressor, since each step
// relies on the one before. `format` only names the kind of file in messages; how blocks are
// decoded follows from the magic bytes, through Header_.Format.
wxString CompressedSource::Load(ImageFormat format)
{
    const wxString kind = format == ImageFormat::Zso ? wxT("ZSO") : wxT("CSO");
    const auto unsound = [&](const wxString& what) {
        return wxString::Format(_("The image \"%s\" is not a sound %s file: %s."), Name_, kind, what);
    };
    struct stat info {};
    if (::fstat(File_.Get(), &info) != 0)
        return FileFailure(_("Could not read the image"), Name_, errno);
    const auto fileBytes = static_cast<std::uint64_t>(info.st_size);
    unsigned char head[CompressedHeaderBytes] = {};
    int error = 0;
    if (!ReadWhole(File_.Get(), head, sizeof head, 0, error))
        return error ? FileFailure(_("Could not read the image"), Name_, error)
                     : unsound(_("it is shorter than its header"));
    CompressedHeaderParse parsed = ParseCompressedHeader(head, sizeof head, fileBytes);
    if (!parsed.Header)
        return unsound(parsed.Problem);
    Header_ = *parsed.Header;

    // The whole index is checked once, stretch by stretch; the reader keeps one stretch.
    for (std::uint64_t first = 0; first < Header_.Blocks; first += IndexWindowBlocks) {
        // False with an error of 0 means that the file ended inside the index, though its size had
        // promised enough room.
        if (!ReadIndex(first, error))
            return error ? FileFailure(_("Could not read the image"), Name_, error)
                         : unsound(_("its index does not fit in the file"));
        const wxString indexProblem =
            CompressedIndexProblem(Header_, Window_.data(), Window_.size(), first, fileBytes);
        if (!indexProblem.empty())
            return unsound(indexProblem);
    }
    // Room for one decoded block, used by reads that want only a part of it.
    Block_.resize(Header_.BlockBytes);
    // The run buffer at its working size from the start: grown step by step, each reader
    // thread left the smaller buffers behind in its allocator's arena.
    Run_.reserve(static_cast<std::size_t>(RunBytes + MaxPackedBytes(Header_)));
    if (Header_.Format == ImageFormat::Cso) {
        // Negative window bits select raw deflate data, without zlib's header and checksum, with a
        // 32 KiB window.
        if (inflateInit2(&Inflate_, -15) != Z_OK)
            return wxString::Format(_("Could not read the image \"%s\": the decompressor could not "
                                      "be set up."),
                                    Name_);
        InflateReady_ = true;
    }
    return wxString();
}

bool CompressedSource::ReadIndex(std::uint64_t firstBlock, int& error)
{
    // One entry beyond the last block of the window gives that block's end: a full window of 16384
    // blocks takes 16385 entries, or 65540 bytes.
    const std::uint64_t entries = std::min<std::uint64_t>(IndexWindowBlocks, Header_.Blocks - firstBlock) + 1;
    std::vector<unsigned char> raw(4 * entries);
    if (!ReadWhole(File_.Get(), raw.data(), raw.size(), CompressedHeaderBytes + 4 * firstBlock, error))
        return false;
    // The window changes only once the read has succeeded, so after a failure Window_ and
    // WindowStart_ still belong together.
    Window_.resize(entries);
    for (std::size_t i = 0; i < Window_.size(); ++i)
        Window_[i] = Le32(raw.data() + 4 * i);
    WindowStart_ = firstBlock;
    return true;
}

Outcome CompressedSource::Damaged(std::uint64_t block, const wxString& what) const
{
    return Outcome::Failure(wxString::Format(_("The image \"%s\" is damaged: block %llu %s."), Name_,
                                             static_cast<unsigned long long>(block), what));
}

// A block needs its own entry and the next one, so the window's last entry serves only as an end.
// With a full window from block 0, block 16383 is found and block 16384 loads a new window that
// starts at itself.
bool CompressedSource::HasIndexFor(std::uint64_t block, int& error)
{
    return (block >= WindowStart_ && block + 1 < WindowStart_ + Window_.size()) ||
           ReadIndex(block, error);
}

// A plain block is read for its data alone; whatever pads it to the next offset is not.
CompressedSource::Packed CompressedSource::PackedAt(std::uint64_t block) const
{
    // The block must already be covered by the window, which HasIndexFor sees to; there is no
    // check here.
    const std::uint32_t entry = Window_[block - WindowStart_];
    const std::uint64_t start = OffsetOf(entry, Header_.Shift);
    const std::uint64_t length = OffsetOf(Window_[block - WindowStart_ + 1], Header_.Shift) - start;
    const auto size = static_cast<std::size_t>(BlockDataBytes(Header_, block));
    const bool plain = (entry & StoredPlain) != 0;
    return {start, plain ? size : static_cast<std::size_t>(length), size, plain};
}

// Fills Run_ with the packed bytes of consecutive blocks from `first`, stopping before `last`, and
// sets `end` to the block after the last one read. Decode can then take any block of that range
// without touching the file.
Outcome CompressedSource::ReadRun(std::uint64_t first, std::uint64_t last, std::uint64_t& end)
{
    int error = 0;
    if (!HasIndexFor(first, error))
        return error ? Outcome::Failure(FileFailure(_("Could not read the image"), Name_, error))
                     : Damaged(first, _("has no index entry in the file"));
    const Packed head = PackedAt(first);
    // The first block is taken whatever its size, so each run makes progress even if that block
    // alone exceeds RunBytes.
    std::uint64_t runEnd = head.Start + head.Bytes;
    end = first + 1;
    // The index window is not moved inside a run: its blocks' offsets stay at hand.
    while (end < last && end + 1 < WindowStart_ + Window_.size()) {
        const Packed next = PackedAt(end);
        // Measured from the run's start in the file, so padding between blocks counts towards the
        // limit as well.
        if (next.Start + next.Bytes - head.Start > RunBytes)
            break;
        runEnd = next.Start + next.Bytes;
        ++end;
    }
    // The file offset of Run_'s first byte; Decode subtracts it to find a block inside the buffer.
    RunStart_ = head.Start;
    Run_.resize(static_cast<std::size_t>(runEnd - head.Start));
    if (!ReadWhole(File_.Get(), Run_.data(), Run_.size(), head.Start, error)) {
        Run_.clear();
        return error ? Outcome::Failure(FileFailure(_("Could not read the image"), Name_, error))
                     : Damaged(first, _("lies beyond the end of the file"));
    }
    return Outcome::Success();
}

// Expects the block within both the index window and the run last read, and room in `out` for the
// block's full data, even if the caller wants only some of it.
Outcome CompressedSource::Decode(std::uint64_t block, unsigned char* out)
{
    const Packed packed = PackedAt(block);
    const unsigned char* in = Run_.data() + (packed.Start - RunStart_);
    if (packed.Plain) {
        std::memcpy(out, in, packed.Size);
    } else if (Header_.Format == ImageFormat::Cso) {
        // A reset keeps zlib's memory, so one state serves all blocks while each is decoded
        // independently of the others.
        inflateReset(&Inflate_);
        Inflate_.next_in = const_cast<unsigned char*>(in);
        Inflate_.avail_in = static_cast<uInt>(packed.Bytes);
        Inflate_.next_out = out;
        Inflate_.avail_out = static_cast<uInt>(packed.Size);
        // Z_FINISH asks for the whole block in one call. The stream has to end exactly at the
        // expected size; input left over after its end, such as alignment padding, is accepted.
        const int result = inflate(&Inflate_, Z_FINISH);
        if (result != Z_STREAM_END || Inflate_.total_out != packed.Size)
            return Damaged(block, wxString::Format(_("does not inflate to its %u bytes"),
                                                   static_cast<unsigned>(packed.Size)));
    } else {
        return DecompressLz4(block, in, packed.Bytes, out, packed.Size);
    }
    return Outcome::Success();
}

// Writers that align their blocks leave zeros after the LZ4 data, fewer than the alignment;
// anything else there is data the block does not account for.
Outcome CompressedSource::DecompressLz4(std::uint64_t block, const unsigned char* in,
                                        std::size_t bytes, unsigned char* out, std::size_t size)
{
    const auto wrongSize = [&] {
        return Damaged(block, wxString::Format(_("does not decompress to its %u bytes"),
                                               static_cast<unsigned>(size)));
    };
    const std::optional<std::size_t> end = Lz4BlockEnd(in, bytes, size);
    if (!end)
        return wrongSize();
    const std::size_t after = bytes - *end;
    // With shift 2 up to three zero bytes may follow; with shift 0 the alignment is 1 and nothing
    // may.
    const bool padding = after < (std::uint64_t(1) << Header_.Shift) &&
                         std::all_of(in + *end, in + bytes, [](unsigned char byte) { return byte == 0; });
    if (!padding)
        return Damaged(block, _("is followed by data that is not padding"));
    // The decoder is given the data's length without the padding, because LZ4_decompress_safe
    // needs the exact compressed size and would take the zeros for more input.
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(out),
                                        static_cast<int>(*end), static_cast<int>(size));
    if (got != static_cast<int>(size))
        return wrongSize();
    return Outcome::Success();
}

// Blocks stored plain that lie one after the other in the file, each asked for whole, are
// read straight into `out` in one read: their data is the file's bytes. `read` tells whether
// there was such a stretch at `block` (which then moves past it).
Outcome CompressedSource::ReadPlainStretch(std::uint64_t& block, std::uint64_t from,
                                           std::uint64_t to, unsigned char* out, bool& read)
{
    read = false;
    const std::uint64_t blockBytes = Header_.BlockBytes;
    // A block counts as whole when all the data it has is wanted, so a short last block qualifies
    // too.
    const auto whole = [&](std::uint64_t b) {
        const std::uint64_t start = b * blockBytes;
        return start >= from && start + BlockDataBytes(Header_, b) <= to;
    };
    int error = 0;
    // The order matters: no index is read for a partly wanted block, and PackedAt may be called
    // only once the window covers the block.
    if (!whole(block) || !HasIndexFor(block, error) || !PackedAt(block).Plain)
        return Outcome::Success();  // a failed index read is told by the run's own read
    const Packed head = PackedAt(block);
    std::uint64_t end = block + 1;
    std::uint64_t bytes = head.Size;
    // The first test keeps `end` below the number of blocks, as `to` never passes the data's end;
    // without it BlockDataBytes could wrap inside whole().
    while (end * blockBytes < to && whole(end) && end + 1 < WindowStart_ + Window_.size()) {
        const Packed next = PackedAt(end);
        // The stretch also ends at a gap between two plain blocks, since one read would copy the
        // padding into `out` and shift all that follows.
        if (!next.Plain || next.Start != head.Start + bytes)
            break;
        bytes += next.Size;
        ++end;
    }
    if (!ReadWhole(File_.Get(), out + (block * blockBytes - from), static_cast<std::size_t>(bytes),
                   head.Start, error))
        return error ? Outcome::Failure(FileFailure(_("Could not read the image"), Name_, error))
                     : Damaged(block, _("lies beyond the end of the file"));
    block = end;
    read = true;
    return Outcome::Success();
}

// Whole blocks are decoded straight into `out`; a block only partly asked for goes through
// Block_, which keeps it for the next read (the checks read a few sectors at a time).
Outcome CompressedSource::Read(std::int64_t first, std::size_t count, unsigned char* out)
{
    // Checked before the conversion to unsigned, where a negative sector would become a huge
    // offset.
    if (first < 0 || first + std::int64_t(count) > Sectors())
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": sector %lld lies beyond its data."), Name_,
            static_cast<long long>(first + std::int64_t(count) - 1)));
    const std::uint64_t from = std::uint64_t(first) * DataSectorBytes;
    const std::uint64_t to = from + count * DataSectorBytes;
    const std::uint64_t blockBytes = Header_.BlockBytes;
    std::uint64_t block = from / blockBytes;
    // Rounded up to one past the last block touched. With 4096-byte blocks, sectors 1 to 4 are
    // bytes 2048 to 10240: blocks 0 to 2, of which block 0 gives only its second half.
    const std::uint64_t last = (to + blockBytes - 1) / blockBytes;
    while (block < last) {
        std::uint64_t runEnd = block + 1;
        bool straight = false;
        const Outcome direct = ReadPlainStretch(block, from, to, out, straight);
        if (!direct.Ok())
            return direct;
        if (straight)
            continue;
        // The file is left alone only when the one block remaining is already in Block_; runEnd
        // then stays at block + 1. In all other cases a run is read from this block on.
        if (Decoded_ != block || last - block > 1) {
            const Outcome read = ReadRun(block, last, runEnd);
            if (!read.Ok())
                return read;
        }
        for (; block < runEnd; ++block) {
            const std::uint64_t start = block * blockBytes;
            const std::uint64_t size = BlockDataBytes(Header_, block);
            // The part of this block that was asked for, in bytes of the whole image: from the
            // later of the two starts to the earlier of the two ends.
            const std::uint64_t piece = std::max(start, from);
            const std::uint64_t pieceEnd = std::min(start + size, to);
            unsigned char* target = out + (piece - from);
            // Has to come before the decoding below: when no run was read for this block, Run_
            // does not hold its bytes and Block_ is the only source.
            if (piece == start && pieceEnd == start + size && Decoded_ == block) {
                std::memcpy(target, Block_.data(), size);
                continue;
            }
            if (piece == start && pieceEnd == start + size) {
                const Outcome decoded = Decode(block, target);
                if (!decoded.Ok())
                    return decoded;
                continue;
            }
            if (Decoded_ != block) {
                // Forgotten before decoding, because a failure may leave Block_ half overwritten;
                // a later read must not take that for the block that was there before.
                Decoded_.reset();
                const Outcome decoded = Decode(block, Block_.data());
                if (!decoded.Ok())
                    return decoded;
                Decoded_ = block;
            }
            // `piece - start` skips the unwanted beginning of the block: 2048 bytes for block 0
            // when reading from sector 1 with 4096-byte blocks.
            std::memcpy(target, Block_.data() + (piece - start), pieceEnd - piece);
        }
    }
    return Outcome::Success();
}
