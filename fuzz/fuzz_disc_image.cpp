// SPDX-License-Identifier: GPL-3.0-or-later
// Image bytes of any kind, read as a raw BIN, a CSO or a ZSO: the format told by content, the
// header and index checks, every block's decompression and the root walk to system.cnf.
#include <algorithm>
#include <vector>

#include "CompressedSource.h"
#include "DiscChecks.h"
#include "FuzzSupport.h"
#include "ImageChecks.h"
#include "ImageFile.h"
#include "OpenImageSource.h"

namespace {

constexpr std::int64_t MaxSectorsRead = 4096;  // keeps one input quick
constexpr std::size_t SectorsPerRead = 37;     // not a whole number of blocks of any size

void CheckHeaderAndIndex(const std::uint8_t* data, std::size_t size)
{
    const CompressedHeaderParse parsed = ParseCompressedHeader(data, size, size);
    FuzzCheck(parsed.Header.has_value() == parsed.Problem.empty(), "a header or a reason");
    if (!parsed.Header)
        return;
    const CompressedHeader& header = *parsed.Header;
    FuzzCheck(header.DataBytes % DataSectorBytes == 0, "the data is whole sectors");
    FuzzCheck(CompressedHeaderBytes + 4 * (header.Blocks + 1) <= size, "the index fits the file");
    std::vector<std::uint32_t> index(header.Blocks + 1);
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::uint8_t* p = data + CompressedHeaderBytes + 4 * i;
        index[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[3]) << 24;
    }
    (void)CompressedIndexProblem(header, index.data(), index.size(), 0, size);
    if (index.size() > 2)  // a stretch from the middle, as a reader checks it
        (void)CompressedIndexProblem(header, index.data() + 1, index.size() - 1, 1, size);
}

void ReadAll(ImageSource& source)
{
    FuzzCheck(source.DataBytes() >= 0, "the data's size is never negative");
    std::vector<unsigned char> buffer(SectorsPerRead * DataSectorBytes);
    const std::int64_t sectors = std::min(source.Sectors(), MaxSectorsRead);
    for (std::int64_t first = 0; first < sectors; first += SectorsPerRead) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(SectorsPerRead, sectors - first));
        const Outcome read = source.Read(first, count, buffer.data());
        FuzzCheck(read.Ok() || !read.Error.empty(), "a failed read says why");
    }
    FuzzCheck(!source.Read(source.Sectors(), 1, buffer.data()).Ok(), "no sector past the end");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    SilenceIsoLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckHeaderAndIndex(data, size);

    FuzzScratch& scratch = FuzzScratch::Get();
    scratch.ResetDrive();
    const std::string path = scratch.DriveFile("image");
    WriteFileBytes(path, data, size);
    const wxString imagePath = wxString::FromUTF8(path);
    ImageFileOpening held = OpenImageFile(imagePath);
    FuzzCheck(static_cast<bool>(held.File) == held.Problem.empty(), "an image or a reason");
    // Whatever the content, each reader is tried on it: the detection must not be what keeps a
    // reader from a hostile file.
    for (ImageFormat format : {ImageFormat::RawBin, ImageFormat::Cso, ImageFormat::Zso}) {
        if (!held.File)
            break;
        OpenedSource opened = OpenImageSource(*held.File, format);
        FuzzCheck(static_cast<bool>(opened.Source) == opened.Problem.empty(), "a reader or a reason");
        if (opened.Source)
            ReadAll(*opened.Source);
    }
    const ImageFormat detected = held.File ? held.File->Format() : ImageFormat::Unknown;
    if (detected != ImageFormat::PlainIso && detected != ImageFormat::Unknown &&
        detected != ImageFormat::CueSheet) {
        const StopToken stop;
        const DiscCheck check = CheckDiscImage(*held.File, [](const wxString&) {}, stop);
        FuzzCheck(check.SystemCnfBlock.has_value() == check.Problem.empty(), "a block or a reason");
        if (check.SystemCnfBlock)
            FuzzCheck(check.SystemCnfBlock->size() == DataSectorBytes, "one whole block is read");
    }
    FuzzCheck(ReadFileBytes(path) == std::string(reinterpret_cast<const char*>(data), size),
              "the readers never write to the image");
    scratch.CheckNothingOutside();
    return 0;
}
