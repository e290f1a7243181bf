// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageChecks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include <cdio/bytesex.h>
#include <cdio/logging.h>

#include "Text.h"

namespace {

constexpr unsigned FixedRecordBytes = 33;  // the fields of a directory record before its name
constexpr unsigned NameLengthAt = 32;

void DiscardMessage(cdio_log_level_t, const char*) {}

// Walks the records the way the library does: a zero length ends a sector's records, and a
// record that would run into the next sector is skipped with the rest of its sector.
bool RecordsAreSound(const std::vector<unsigned char>& directory)
{
    std::size_t offset = 0;
    while (offset < directory.size()) {
        const unsigned length = directory[offset];
        // The end of the sector that holds `offset`: 2100 / 2048 is 1, so the end is 4096.
        const std::size_t sectorEnd = (offset / ISO_BLOCKSIZE + 1) * ISO_BLOCKSIZE;
        // A record of 40 bytes at 2030 would end at 2070, past 2048, so the walk goes on at 2048.
        // Each branch that continues moves `offset` forward, which ends the loop.
        if (length == 0 || offset + length > sectorEnd) {
            offset = sectorEnd;
            continue;
        }
        // This comes before the name length is read: a record of at least 34 bytes that fits its
        // sector surely contains byte 32.
        if (length <= FixedRecordBytes)
            return false;
        // The name has to end inside its record: a name of 12 bytes needs a length of at least 45.
        if (FixedRecordBytes + directory[offset + NameLengthAt] > length)
            return false;
        offset += length;
    }
    return true;
}

// Anything but a plain file, such as a directory of that name, counts as not found, so the caller
// can try its next spelling.
IsoStatHandle FileInRoot(iso9660_t* image, const char* name, bool translate)
{
    IsoStatHandle stat(translate ? iso9660_ifs_stat_translate(image, name)
                                 : iso9660_ifs_stat(image, name));
    if (stat && stat->type != iso9660_stat_s::_STAT_FILE)
        stat.reset();
    return stat;
}

} // namespace

// `directory` must be made of whole sectors, because the walk bounds records by sector ends and
// not by the vector's size.
bool DirectoryRecordsAreSound(const std::vector<unsigned char>& directory)
{
    return RecordsAreSound(directory);
}

// The handler is global to the library, so it is set once, even when several threads open images.
void SilenceIsoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(DiscardMessage); });
}

// stat follows links, so a link to a regular file is Regular and a dangling one is Missing.
ImageFileKind ImageFileAt(const wxString& path)
{
    const std::optional<std::string> bytes = NativePath(path);
    if (!bytes)
        return ImageFileKind::Unnamed;
    struct stat info {};
    if (::stat(bytes->c_str(), &info) != 0)
        return ImageFileKind::Missing;
    return S_ISREG(info.st_mode) ? ImageFileKind::Regular : ImageFileKind::Other;
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
// from becoming the controlling one. `status` describes the file actually opened, and `error` is 0
// on success.
UniqueFd OpenWithoutBlocking(const std::string& path, struct stat& status, int& error)
{
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0) {
        error = errno;
        return UniqueFd();
    }
    // Reads of a regular file wait for the disk as always; only the open had to be spared.
    if (S_ISREG(status.st_mode)) {
        const int flags = ::fcntl(file.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            error = errno;
            return UniqueFd();
        }
    }
    error = 0;
    return file;
}

// With no extensions enabled, names come from the primary volume's own records, not from Joliet or
// Rock Ridge.
IsoImageHandle OpenIsoImage(const wxString& path)
{
    SilenceIsoLibrary();
    const std::optional<std::string> bytes = NativePath(path);
    if (!bytes)
        return IsoImageHandle();
    return IsoImageHandle(iso9660_open_ext(bytes->c_str(), ISO_EXTENSION_NONE));
}

// The library opens by name only, so the held descriptor is reached through its /proc entry.
IsoImageHandle OpenIsoImageFrom(int fd)
{
    SilenceIsoLibrary();
    const std::string entry = "/proc/self/fd/" + std::to_string(fd);
    struct stat opened {};
    struct stat reached {};
    // Device and inode must match those of `fd`, so that the entry is known to lead to the same
    // file; without a usable /proc this gives an empty handle.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::stat(entry.c_str(), &reached) != 0 ||
        reached.st_dev != opened.st_dev || reached.st_ino != opened.st_ino)
        return IsoImageHandle();
    return IsoImageHandle(iso9660_open_ext(entry.c_str(), ISO_EXTENSION_NONE));
}

bool RootDirectoryIsSound(iso9660_t* image)
{
    iso9660_pvd_t pvd {};
    if (!image || !iso9660_ifs_read_pvd(image, &pvd))
        return false;
    const std::uint32_t lsn = from_733(pvd.root_directory_record.extent);
    const std::uint32_t bytes = from_733(pvd.root_directory_record.size);
    // The size comes from the image, so it is bounded before it decides how much memory is
    // allocated.
    if (bytes == 0 || bytes > MaxRootDirectoryBytes)
        return false;
    // Rounded up to whole sectors, which the record walk relies on: 2049 bytes take 2 sectors. The
    // 64-bit sum cannot wrap.
    const std::uint64_t sectors = (std::uint64_t(bytes) + ISO_BLOCKSIZE - 1) / ISO_BLOCKSIZE;
    std::vector<unsigned char> directory(std::size_t(sectors) * ISO_BLOCKSIZE);
    if (iso9660_iso_seek_read(image, directory.data(), lsn, static_cast<long>(sectors)) !=
        static_cast<long>(directory.size()))
        return false;
    return RecordsAreSound(directory);
}

IsoStatHandle FindSystemCnf(iso9660_t* image)
{
    // The records are checked before the library's own lookups walk them.
    if (!RootDirectoryIsSound(image))
        return IsoStatHandle();
    // The reader's translation lowers recorded names only when they carry ";1"; images
    // rebuilt without version suffixes keep the upper-case name as recorded.
    if (IsoStatHandle stat = FileInRoot(image, "system.cnf", true))
        return stat;
    if (IsoStatHandle stat = FileInRoot(image, "SYSTEM.CNF", false))
        return stat;
    return FileInRoot(image, "SYSTEM.CNF;1", false);
}

std::optional<std::vector<unsigned char>> ReadFirstBlock(iso9660_t* image, const iso9660_stat_t& file)
{
    std::vector<unsigned char> block(SystemCnfBlockSize);
    const long got = iso9660_iso_seek_read(image, block.data(), file.lsn, 1);
    if (got != static_cast<long>(SystemCnfBlockSize))
        return std::nullopt;
    return block;
}

// Keeps what lies between the first backslash and the next semicolon: "BOOT2 =
// cdrom0:\ABCD_123.45;1" gives "ABCD_123.45". The backslash part is cut first, so a semicolon
// before it does not count. Without a backslash the text is kept from its start.
wxString ParseBootId(const unsigned char* block, std::size_t size)
{
    const void* nul = size ? std::memchr(block, 0, size) : nullptr;  // memchr(nullptr, 0) is UB
    const std::size_t length = nul ? static_cast<const unsigned char*>(nul) - block : size;
    std::string text(reinterpret_cast<const char*>(block), length);

    const std::size_t backslash = text.find('\\');
    if (backslash != std::string::npos)
        text.erase(0, backslash + 1);
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos)
        text.erase(semicolon);
    return Latin1ToText(text);
}

// True when some line has exactly BOOT as its key, in any case, and BOOT2 appears nowhere in the
// text. Only the bytes before the first NUL are looked at.
bool IsPlayStationSystemCnf(const unsigned char* block, std::size_t size)
{
    const void* nul = size ? std::memchr(block, 0, size) : nullptr;
    const std::size_t length = nul ? static_cast<const unsigned char*>(nul) - block : size;
    std::string text(reinterpret_cast<const char*>(block), length);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (text.find("BOOT2") != std::string::npos)
        return false;
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t end = text.find_first_of("\r\n", line);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t equals = text.find('=', line);
        // The search for '=' may run into a later line or find nothing (npos); both give a
        // position not below `end`, so the line is skipped.
        if (equals < end) {
            const std::string key = text.substr(line, equals - line);
            const std::size_t first = key.find_first_not_of(" \t");
            // Blanks around the key are trimmed: in "  BOOT " the first letter is at 2 and the
            // last at 5, so 4 characters are compared.
            if (first != std::string::npos &&
                key.substr(first, key.find_last_not_of(" \t") + 1 - first) == "BOOT")
                return true;
        }
        // One line-end character is passed at a time, so CRLF yields an empty line in between,
        // which has no key.
        line = end + 1;
    }
    return false;
}
