// SPDX-License-Identifier: GPL-3.0-or-later
// The other forms a disc image is kept in, made at test time from a plain ISO image:
//
//   WriteRawTrack(iso, dir.File("game.bin"), RawMode::Mode2_2352);        // a BIN of track 1
//   AppendAudioFrames(dir.File("game.bin"), 300);                          // ... and an audio track
//   WriteBytes(dir.File("game.cue"), Sheet({{"game.bin", ...}}));
//   WriteCompressed(iso, dir.File("game.zso"), {Packing::Lz4, 2, 8192, EveryThird});
//
// Frames carry a correct sync pattern, header and subheader; EDC/ECC stay zero (nothing reads
// them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class RawMode { Mode1_2352, Mode2_2352, Mode2_2336 };

constexpr std::size_t AudioFrameBytes = 2352;

std::size_t FrameBytesOf(RawMode mode);

// The frame of logical sector `lba` holding `data` (2048 bytes). A mode 2 frame is Form 1
// unless `form2` is set.
std::string RawFrame(const char* data, RawMode mode, std::uint32_t lba, bool form2 = false);

// Wraps every 2048-byte sector of the plain image into a frame, appended to `out` (created when
// missing), the first at address `firstLba`. The image's size must be whole sectors.
bool WriteRawTrack(const std::string& iso, const std::string& out, RawMode mode,
                   std::uint32_t firstLba = 0);

// Appends `frames` frames of noise, as an audio track holds, or of `fill`.
void AppendAudioFrames(const std::string& out, std::size_t frames);
void AppendBytes(const std::string& out, const std::string& bytes);

// "mm:ss:ff" of a frame count, 75 frames a second.
std::string Msf(std::int64_t frame);

enum class Packing { Deflate, Lz4 };

struct CompressedLayout {
    Packing Kind = Packing::Deflate;  // CSO or ZSO
    unsigned Shift = 0;
    std::uint32_t BlockBytes = 2048;
    // Blocks stored plain (bit 31 of their entry), whatever their compressed size.
    std::function<bool(std::uint64_t block)> StorePlain = [](std::uint64_t) { return false; };
};

// The raw LZ4 block liblz4 makes of `size` bytes, as ZSO writers store it.
std::string Lz4Packed(const char* data, std::size_t size);

// Writes a CSO (deflate) or ZSO (LZ4) image of the plain image, block by block, as the
// common writers do: a 24-byte header, the index, and the blocks aligned to 1 << shift.
bool WriteCompressed(const std::string& iso, const std::string& out, const CompressedLayout& layout);
