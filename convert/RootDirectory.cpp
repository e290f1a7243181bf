#include "RootDirectory.h"

#include <vector>

#include <cdio/bytesex.h>

namespace {

constexpr unsigned FixedRecordBytes = 33;  // the fields before the name
constexpr unsigned NameLengthAt = 32;

// Walks the records the way the library does: a zero length ends a sector's records, and a
// record that would run into the next sector is skipped with the rest of its sector.
bool RecordsAreSound(const std::vector<unsigned char>& directory)
{
    std::size_t offset = 0;
    while (offset < directory.size()) {
        const unsigned length = directory[offset];
        const std::size_t sectorEnd = (offset / ISO_BLOCKSIZE + 1) * ISO_BLOCKSIZE;
        if (length == 0 || offset + length > sectorEnd) {
            offset = sectorEnd;
            continue;
        }
        if (length <= FixedRecordBytes)
            return false;
        if (FixedRecordBytes + directory[offset + NameLengthAt] > length)
            return false;
        offset += length;
    }
    return true;
}

} // namespace

bool RootDirectoryIsSound(iso9660_t* image)
{
    iso9660_pvd_t pvd {};
    if (!image || !iso9660_ifs_read_pvd(image, &pvd))
        return false;
    const std::uint32_t lsn = from_733(pvd.root_directory_record.extent);
    const std::uint32_t bytes = from_733(pvd.root_directory_record.size);
    if (bytes == 0 || bytes > MaxRootDirectoryBytes)
        return false;
    const std::uint64_t sectors = (std::uint64_t(bytes) + ISO_BLOCKSIZE - 1) / ISO_BLOCKSIZE;
    std::vector<unsigned char> directory(std::size_t(sectors) * ISO_BLOCKSIZE);
    if (iso9660_iso_seek_read(image, directory.data(), lsn, static_cast<long>(sectors)) !=
        static_cast<long>(directory.size()))
        return false;
    return RecordsAreSound(directory);
}
