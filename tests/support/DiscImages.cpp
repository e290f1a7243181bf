// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscImages.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include <lz4.h>
#include <zlib.h>


namespace {

// Turns a plain ISO image into two other forms: a raw track, where each 2048-byte sector is
// wrapped in a frame, and a compressed image made of indexed blocks. WriteRawTrack and the audio
// and byte helpers append to their output, so a file with several tracks is built by calling them
// in track order. WriteCompressed truncates its output instead, because it must return to the
// index once the position of each block is known.
constexpr std::size_t Sector = 2048;

// Packs two decimal digits into one byte, so 59 becomes 0x59. The value must stay below 100 to
// fit.
unsigned char Bcd(unsigned value)
{
    return static_cast<unsigned char>((value / 10) << 4 | (value % 10));
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string Deflated(const char* data, std::size_t size)
{
    z_stream stream {};
    // Negative window bits ask zlib for a raw deflate stream, with no zlib header or checksum
    // around it.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room for the
    // whole stream.
    std::string out(deflateBound(&stream, size), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string Lz4Packed(const char* data, std::size_t size)
{
    // With a buffer of the worst-case size, compression cannot run out of room; the string is cut
    // to the real length afterwards.
    std::string out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))), '\0');
    const int got = LZ4_compress_default(data, &out[0], static_cast<int>(size),
                                         static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(got));
    return out;
}

std::size_t FrameBytesOf(RawMode mode)
{
    return mode == RawMode::Mode2_2336 ? 2336 : 2352;
}

std::string RawFrame(const char* data, RawMode mode, std::uint32_t lba, bool form2)
{
    std::string frame(2352, '\0');
    // The sync pattern is ten 0xFF bytes between two zero bytes; bytes 0 and 11 keep the zeros
    // from the fill.
    std::memset(&frame[1], 0xFF, 10);
    // Sector 0 becomes address 150, stored as 00:02:00, and sector 16 becomes 166, stored as
    // 00:02:16, each part in BCD.
    const std::uint32_t address = lba + 150;  // two seconds of lead-in before sector 0
    frame[12] = static_cast<char>(Bcd(address / 75 / 60));
    frame[13] = static_cast<char>(Bcd(address / 75 % 60));
    frame[14] = static_cast<char>(Bcd(address % 75));
    if (mode == RawMode::Mode1_2352) {
        frame[15] = 1;
        std::memcpy(&frame[16], data, Sector);
        return frame;
    }
    frame[15] = 2;
    const char submode = static_cast<char>(form2 ? 0x28 : 0x08);  // data, and Form 2 when asked
    // The four-byte subheader is stored twice, at 16 and at 20, so its submode byte has to match
    // at 18 and 22.
    frame[18] = frame[22] = submode;
    std::memcpy(&frame[24], data, Sector);
    // The short form is the same frame without its first 16 bytes, sync and header, so it starts
    // at the subheader.
    return mode == RawMode::Mode2_2336 ? frame.substr(16, 2336) : frame;
}

bool WriteRawTrack(const std::string& iso, const std::string& out, RawMode mode,
                   std::uint32_t firstLba)
{
    std::ifstream in(iso, std::ios::binary);
    std::ofstream file(out, std::ios::binary | std::ios::app);
    std::vector<char> sector(Sector);
    for (std::uint32_t lba = firstLba;; ++lba) {
        in.read(sector.data(), Sector);
        if (in.gcount() == 0)
            break;
        // Frames written before the odd tail was met stay in the output file.
        if (static_cast<std::size_t>(in.gcount()) != Sector) {
            std::cerr << iso << " is not whole sectors\n";
            return false;
        }
        const std::string frame = RawFrame(sector.data(), mode, lba);
        file.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    }
    return static_cast<bool>(file);
}

void AppendBytes(const std::string& out, const std::string& bytes)
{
    std::ofstream file(out, std::ios::binary | std::ios::app);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void AppendAudioFrames(const std::string& out, std::size_t frames)
{
    std::string bytes(frames * AudioFrameBytes, '\0');
    // The fixed start value makes each call append the same noise, so test files are reproducible.
    std::uint32_t state = 0x9E3779B9u;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    AppendBytes(out, bytes);
}

// Converts the count as given, without the 150 frames RawFrame adds: 4500 gives "01:00:00".
std::string Msf(std::int64_t frame)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(frame / 75 / 60),
                  static_cast<int>(frame / 75 % 60), static_cast<int>(frame % 75));
    return text;
}

bool WriteCompressed(const std::string& iso, const std::string& out, const CompressedLayout& layout)
{
    std::ifstream in(iso, std::ios::binary | std::ios::ate);
    const auto dataBytes = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    // Rounds up so that a short tail gets its own block: 5000 bytes in blocks of 2048 make 3, the
    // last holding 904 bytes.
    const std::uint64_t blocks = (dataBytes + layout.BlockBytes - 1) / layout.BlockBytes;

    std::string header(24, '\0');
    std::memcpy(&header[0], layout.Kind == Packing::Lz4 ? "ZISO" : "CISO", 4);
    PutLe32(header, 4, 24);
    PutLe32(header, 8, static_cast<std::uint32_t>(dataBytes));
    PutLe32(header, 12, static_cast<std::uint32_t>(dataBytes >> 32));
    PutLe32(header, 16, layout.BlockBytes);
    header[20] = 1;
    header[21] = static_cast<char>(layout.Shift);
    // One entry more than there are blocks: the last marks the end of the data, which lets a
    // reader work out the size of the final block.
    std::string index(4 * (blocks + 1), '\0');

    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(header.data(), 24);
    // Zeros hold the place of the index for now, so the blocks land at their final positions.
    file.write(index.data(), static_cast<std::streamsize>(index.size()));
    std::uint64_t position = 24 + index.size();
    const std::uint64_t align = std::uint64_t(1) << layout.Shift;
    std::vector<char> block(layout.BlockBytes);
    for (std::uint64_t i = 0; i <= blocks; ++i) {
        // With a shift of 2, position 141 needs 3 bytes to reach 144, and its entry becomes 36.
        // The outer remainder turns a full step of padding into none when the position is already
        // aligned.
        const std::uint64_t padding = (align - position % align) % align;
        file.write(std::string(padding, '\0').data(), static_cast<std::streamsize>(padding));
        position += padding;
        if (i == blocks) {
            PutLe32(index, 4 * i, static_cast<std::uint32_t>(position >> layout.Shift));
            break;
        }
        in.read(block.data(), layout.BlockBytes);
        const auto size = static_cast<std::size_t>(in.gcount());
        std::string packed = layout.Kind == Packing::Lz4 ? Lz4Packed(block.data(), size)
                                                         : Deflated(block.data(), size);
        // A block that does not shrink is stored as it is, so no stored block is larger than its
        // source.
        const bool plain = layout.StorePlain(i) || packed.size() >= size;
        if (plain)
            packed.assign(block.data(), size);
        // Bit 31 is the plain flag, which leaves 31 bits for the shifted position. Without a
        // shift, blocks must therefore start below 2 GiB.
        PutLe32(index, 4 * i,
                static_cast<std::uint32_t>(position >> layout.Shift) | (plain ? 0x80000000u : 0u));
        file.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        position += packed.size();
    }
    file.seekp(24);
    file.write(index.data(), static_cast<std::streamsize>(index.size()));
    return static_cast<bool>(file);
}
