// SPDX-License-Identifier: GPL-3.0-or-later
#include "VolumeLookup.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ImageChecks.h"

namespace {

// Finds one file in an image by going from the volume descriptor to the root directory and on to
// the file's extent, reading whole sectors through the image source. ReadPrimaryVolume yields the
// root's place and size, FindSystemCnf scans that directory, and ReadFirstBlock takes the extent
// found there. A result of nothing covers both absence and failure; only a failed sector read also
// fills in the damage text.
constexpr std::int64_t VolumeDescriptorSector = 16;
constexpr std::size_t VolumeSpaceAt = 80;
// The descriptor embeds the root's own directory record, so the record offsets below are added to
// this one: the root's extent is read at 156 + 2 = 158.
constexpr std::size_t RootRecordAt = 156;
constexpr std::size_t ExtentAt = 2;    // in a directory record, little-endian half
constexpr std::size_t SizeAt = 10;
constexpr std::size_t FlagsAt = 25;
constexpr std::size_t NameLengthAt = 32;
constexpr std::size_t NameAt = 33;
constexpr unsigned char DirectoryFlag = 0x02;

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// "SYSTEM.CNF", "system.cnf;1", "SYSTEM.CNF.;1": the name without version, in upper case.
bool IsSystemCnfName(const unsigned char* name, std::size_t length)
{
    std::string text(reinterpret_cast<const char*>(name), length);
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos)
        text.erase(semicolon);
    // Only after the version is cut can the dot be last: "SYSTEM.CNF.;1" becomes "SYSTEM.CNF." and
    // then "SYSTEM.CNF".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // from 0x80 up could give as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text == "SYSTEM.CNF";
}

bool ReadSectors(ImageSource& source, std::int64_t first, std::size_t count, unsigned char* out,
                 wxString* damage)
{
    const Outcome read = source.Read(first, count, out);
    if (!read.Ok() && damage)
        *damage = read.Error;
    return read.Ok();
}

} // namespace

std::optional<VolumeFacts> ReadPrimaryVolume(ImageSource& source, wxString* damage)
{
    if (source.Sectors() <= VolumeDescriptorSector)
        return std::nullopt;
    std::vector<unsigned char> sector(DataSectorBytes);
    if (!ReadSectors(source, VolumeDescriptorSector, 1, sector.data(), damage))
        return std::nullopt;
    if (sector[0] != 1 || std::string(reinterpret_cast<const char*>(&sector[1]), 5) != "CD001")
        return std::nullopt;
    VolumeFacts volume;
    // Widened before multiplying: the product of a 32-bit count and the sector size can exceed 32
    // bits.
    volume.DeclaredBytes = std::int64_t(Le32(&sector[VolumeSpaceAt])) * std::int64_t(DataSectorBytes);
    volume.RootSector = Le32(&sector[RootRecordAt + ExtentAt]);
    volume.RootBytes = Le32(&sector[RootRecordAt + SizeAt]);
    return volume;
}

std::optional<FileExtent> FindSystemCnf(ImageSource& source, const VolumeFacts& volume,
                                        wxString* damage)
{
    // The size comes from the image, so it is bounded before it decides how much memory is
    // allocated.
    if (volume.RootBytes == 0 || volume.RootBytes > MaxRootDirectoryBytes)
        return std::nullopt;
    const std::size_t sectors = (volume.RootBytes + DataSectorBytes - 1) / DataSectorBytes;
    // Added as 64-bit values, so a large start sector cannot wrap round and pass the check.
    if (std::int64_t(volume.RootSector) + std::int64_t(sectors) > source.Sectors())
        return std::nullopt;
    std::vector<unsigned char> directory(sectors * DataSectorBytes);
    if (!ReadSectors(source, volume.RootSector, sectors, directory.data(), damage) ||
        !DirectoryRecordsAreSound(directory))
        return std::nullopt;
    std::size_t offset = 0;
    while (offset < directory.size()) {
        const unsigned length = directory[offset];
        const std::size_t sectorEnd = (offset / DataSectorBytes + 1) * DataSectorBytes;
        // A zero length marks the unused tail of a sector, and a record may not cross into the
        // next one. With 2048-byte sectors, a length of 60 at offset 2000 would end at 2060, so
        // the scan resumes at 2048.
        if (length == 0 || offset + length > sectorEnd) {
            offset = sectorEnd;
            continue;
        }
        const unsigned char* record = &directory[offset];
        if ((record[FlagsAt] & DirectoryFlag) == 0 &&
            IsSystemCnfName(record + NameAt, record[NameLengthAt]))
            return FileExtent{Le32(record + ExtentAt), Le32(record + SizeAt)};
        offset += length;
    }
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> ReadFirstBlock(ImageSource& source, const FileExtent& file,
                                                         wxString* damage)
{
    std::vector<unsigned char> block(DataSectorBytes);
    // Only the start sector is checked; file.Bytes is not consulted, so for a shorter file the
    // block also holds what follows it in the sector.
    if (std::int64_t(file.Sector) >= source.Sectors() ||
        !ReadSectors(source, file.Sector, 1, block.data(), damage))
        return std::nullopt;
    return block;
}
