// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for compressed images: decodes every block of a CSO or ZSO on every core of
// the machine (block ranges, one per core, packed data read in runs of 1 MiB) and writes
// nothing. Prints the wall time in seconds.
//   decode-all-cores IMAGE.cso|IMAGE.zso
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <vector>

#include <lz4.h>
#include <zlib.h>

namespace {

// Measures how fast a whole compressed image can be decoded. main reads the header and the block
// index, splits the blocks into one range per core and starts a thread for each. Every thread runs
// DecodeRange with its own buffers and inflate state, and shares only the Image, which no one
// changes once the threads run. The time covers opening the file and reading the index as well as
// decoding.
std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

struct Image {
    int Fd = -1;
    bool Lz4 = false;
    std::uint64_t DataBytes = 0;
    std::uint32_t BlockBytes = 0;
    unsigned Shift = 0;
    // One entry more than there are blocks, so that the end of block b is the start of b + 1. The
    // top bit marks a block stored unpacked; the low 31 bits, shifted left by Shift, are its file
    // offset.
    std::vector<std::uint32_t> Index;
};

std::uint64_t OffsetOf(const Image& image, std::uint64_t block)
{
    return std::uint64_t(image.Index[block] & 0x7FFFFFFFu) << image.Shift;
}

void ReadAll(int fd, unsigned char* out, std::size_t size, std::uint64_t at)
{
    for (std::size_t got = 0; got < size;) {
        // pread takes its own offset and leaves the descriptor's alone, so the threads can share
        // one Fd.
        const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(at + got));
        if (n <= 0) {
            std::cerr << "short read\n";
            std::exit(1);
        }
        got += static_cast<std::size_t>(n);
    }
}

std::uint64_t DecodeRange(const Image& image, std::uint64_t first, std::uint64_t end)
{
    std::vector<unsigned char> run, block(image.BlockBytes);
    z_stream inflater{};
    // Negative window bits mean raw deflate data, without zlib header or checksum.
    inflateInit2(&inflater, -15);
    std::uint64_t sum = 0;
    while (first < end) {
        std::uint64_t last = first + 1;
        // A run holds at least one block, even one over 1 MiB, and grows while its packed bytes
        // fit. Blocks of 1,500 packed bytes make runs of 699 (1,048,500 bytes).
        while (last < end && OffsetOf(image, last + 1) - OffsetOf(image, first) <= (1u << 20))
            ++last;
        const std::uint64_t start = OffsetOf(image, first);
        run.resize(OffsetOf(image, last) - start);
        ReadAll(image.Fd, run.data(), run.size(), start);
        for (std::uint64_t b = first; b < last; ++b) {
            const unsigned char* in = run.data() + (OffsetOf(image, b) - start);
            const auto length = static_cast<std::size_t>(OffsetOf(image, b + 1) - OffsetOf(image, b));
            // The last block may be short: of 5,000 bytes in blocks of 2,048, block 2 holds 904.
            const auto size = static_cast<std::size_t>(
                std::min<std::uint64_t>(image.BlockBytes, image.DataBytes - b * image.BlockBytes));
            if (image.Index[b] & 0x80000000u) {
                std::memcpy(block.data(), in, size);
            } else if (image.Lz4) {
                LZ4_decompress_safe(reinterpret_cast<const char*>(in), reinterpret_cast<char*>(block.data()),
                                    static_cast<int>(length), static_cast<int>(size));
            } else {
                // Each block is a stream of its own; a reset reuses the allocated state.
                inflateReset(&inflater);
                inflater.next_in = const_cast<unsigned char*>(in);
                inflater.avail_in = static_cast<uInt>(length);
                inflater.next_out = block.data();
                inflater.avail_out = static_cast<uInt>(size);
                inflate(&inflater, Z_FINISH);
            }
            sum += block[0];
        }
        first = last;
    }
    inflateEnd(&inflater);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: decode-all-cores IMAGE.cso|IMAGE.zso\n";
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    Image image;
    image.Fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (image.Fd < 0) {
        std::cerr << "cannot open " << argv[1] << "\n";
        return 1;
    }
    unsigned char head[24];
    ReadAll(image.Fd, head, sizeof head, 0);
    image.Lz4 = std::memcmp(head, "ZISO", 4) == 0;
    image.DataBytes = std::uint64_t(Le32(head + 8)) | std::uint64_t(Le32(head + 12)) << 32;
    image.BlockBytes = Le32(head + 16);
    image.Shift = head[21];
    // Rounded up, so a short last block counts: 5,000 bytes in blocks of 2,048 make 3.
    const std::uint64_t blocks = (image.DataBytes + image.BlockBytes - 1) / image.BlockBytes;
    std::vector<unsigned char> raw(4 * (blocks + 1));
    ReadAll(image.Fd, raw.data(), raw.size(), 24);
    image.Index.resize(blocks + 1);
    for (std::uint64_t i = 0; i <= blocks; ++i)
        image.Index[i] = Le32(raw.data() + 4 * i);

    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes only its own element, and the vector never
    // moves.
    std::vector<std::uint64_t> sums(cores);
    for (unsigned c = 0; c < cores; ++c)
        threads.emplace_back([&, c] {
            // Neighbouring ranges share their bound, so no block is missed or decoded twice: 10
            // blocks on 4 cores split at 0, 2, 5, 7 and 10.
            sums[c] = DecodeRange(image, blocks * c / cores, blocks * (c + 1) / cores);
        });
    for (auto& thread : threads)
        thread.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::cout << took.count() << "\n";
    return sums.empty() ? 1 : 0;
}
