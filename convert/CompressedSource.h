// SPDX-License-Identifier: GPL-3.0-or-later
// CSO (blocks of raw deflate) and ZSO (blocks of raw LZ4) images: a 24-byte little-endian
// header, an index of block offsets, then the blocks, each decompressed when it is read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include <zlib.h>

#include "ImageFormat.h"
#include "ImageSource.h"
#include "UniqueFd.h"

constexpr std::size_t CompressedHeaderBytes = 24;
constexpr std::uint32_t MaxCompressedBlockBytes = 16u << 20;

struct CompressedHeader {
    ImageFormat Format = ImageFormat::Cso;
    std::uint64_t DataBytes = 0;
    std::uint32_t BlockBytes = 0;
    unsigned Shift = 0;        // a block's offset is its index entry shifted left by this
    std::uint64_t Blocks = 0;  // the index holds one entry more: the end of the last block
};

struct CompressedHeaderParse {
    std::optional<CompressedHeader> Header;
    wxString Problem;  // what is wrong, to follow "The image ... is not a sound CSO file: "
};

// The header at the start of a file of `fileBytes` bytes: the magic, a block size that is a
// power of two of at least 2048, a data size that is a whole number of 2048-byte sectors, and
// an index that fits in the file.
CompressedHeaderParse ParseCompressedHeader(const unsigned char* bytes, std::size_t size,
                                            std::uint64_t fileBytes);

// What is wrong with a stretch of the index (empty when nothing): `entries` are the entries of
// blocks `firstBlock` onwards, the last of them the end of the stretch's last block. The index
// must only grow, start after itself and end inside the file, and give every block room for
// its data. Checked in stretches, so that no reader holds a DVD's whole index.
wxString CompressedIndexProblem(const CompressedHeader& header, const std::uint32_t* entries,
                                std::size_t count, std::uint64_t firstBlock,
                                std::uint64_t fileBytes);

class CompressedSource final : public ImageSource {
public:
    // Reads and checks the header and the index; Problem() says why the image is refused.
    CompressedSource(UniqueFd file, wxString name, ImageFormat format);
    ~CompressedSource() override;
    CompressedSource(const CompressedSource&) = delete;
    CompressedSource& operator=(const CompressedSource&) = delete;

    const wxString& Problem() const { return Problem_; }

    std::int64_t DataBytes() const override { return static_cast<std::int64_t>(Header_.DataBytes); }
    Outcome Read(std::int64_t first, std::size_t count, unsigned char* out) override;

private:
    wxString Load(ImageFormat format);
    // Reads the stretch of the index from `firstBlock` into Window_; false with `error` (0 at
    // the end of the file) when it cannot be read.
    bool ReadIndex(std::uint64_t firstBlock, int& error);
    // The index window holds `block`'s entry and the next; false with `error` (0 at the end
    // of the file) when that stretch cannot be read.
    bool HasIndexFor(std::uint64_t block, int& error);
    struct Packed {
        std::uint64_t Start = 0;  // in the file
        std::size_t Bytes = 0;    // to read: a plain block's data, a packed block's whole length
        std::size_t Size = 0;     // its data
        bool Plain = false;
    };
    Packed PackedAt(std::uint64_t block) const;  // its entries in the index window
    // Reads into Run_ the packed data of blocks `first` up to at most `last` (exclusive) that
    // fit one run; `end` is set to the block after the run's last.
    Outcome ReadRun(std::uint64_t first, std::uint64_t last, std::uint64_t& end);
    // Reads consecutive plain blocks from `block` on, each wholly inside data bytes
    // [from, to), straight into `out` (which holds byte `from` on); `read` is false, and
    // nothing read, when `block` does not start such a stretch.
    Outcome ReadPlainStretch(std::uint64_t& block, std::uint64_t from, std::uint64_t to,
                             unsigned char* out, bool& read);
    // The block, read into Run_, decoded into `out`: exactly its data size.
    Outcome Decode(std::uint64_t block, unsigned char* out);
    // The LZ4 block of `bytes` bytes at `in` into `out`: exactly `size` bytes, from data that
    // ends where its sequences do, with at most alignment padding after it.
    Outcome DecompressLz4(std::uint64_t block, const unsigned char* in, std::size_t bytes,
                          unsigned char* out, std::size_t size);
    Outcome Damaged(std::uint64_t block, const wxString& what) const;

    UniqueFd File_;
    const wxString Name_;
    wxString Problem_;
    CompressedHeader Header_;
    std::vector<std::uint32_t> Window_;  // index entries from block WindowStart_ on
    std::uint64_t WindowStart_ = 0;
    std::vector<unsigned char> Run_;  // packed data of consecutive blocks, from RunStart_
    std::uint64_t RunStart_ = 0;
    std::vector<unsigned char> Block_;
    std::optional<std::uint64_t> Decoded_;  // the block Block_ holds
    z_stream Inflate_ {};
    bool InflateReady_ = false;
};
