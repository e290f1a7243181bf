// SPDX-License-Identifier: GPL-3.0-or-later
// The checks an image passes before a single part is written: a regular file, an ISO-9660
// image whose root directory the library can be trusted to walk, a system.cnf in that root, and
// the boot id in the first block of that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/string.h>

#include <cdio/iso9660.h>

#include "UniqueFd.h"

struct IsoImageCloser {
    void operator()(iso9660_t* image) const { iso9660_close(image); }
};
struct IsoStatFree {
    void operator()(iso9660_stat_t* stat) const { iso9660_stat_free(stat); }
};
using IsoImageHandle = std::unique_ptr<iso9660_t, IsoImageCloser>;
using IsoStatHandle = std::unique_ptr<iso9660_stat_t, IsoStatFree>;

constexpr std::size_t SystemCnfBlockSize = 2048;  // one ISO-9660 logical block

// The largest root directory accepted: room for tens of thousands of names, where a disc's
// root holds a handful.
constexpr std::uint32_t MaxRootDirectoryBytes = 4u << 20;

// Unnamed: the path has no file-name bytes, so there is nothing the system could look at.
enum class ImageFileKind { Missing, Regular, Other, Unnamed };

// What is at the path: nothing, a regular file (symbolic links followed), or something else
// (a folder, a FIFO, a device) that must never be opened as an image.
ImageFileKind ImageFileAt(const wxString& path);

// Opens the file at `path` (file-name bytes, links followed) for reading, never waiting: a FIFO
// or a device put in a file's place opens at once. `status` is the open file's own, so that its
// kind is told from what was opened, not from the name; the caller refuses what is no regular
// file. Closed, with `error`, when it cannot be opened.
UniqueFd OpenWithoutBlocking(const std::string& path, struct stat& status, int& error);

// Opens the image with no ISO-9660 extensions; null when it is not an ISO-9660 image (or the
// path has no file-name bytes).
IsoImageHandle OpenIsoImage(const wxString& path);

// The same, for the open regular file `fd`: the library reads it through the descriptor's own
// entry in /proc, which leads to the open file whatever its name now names. Null when that
// entry does not lead to the same file.
IsoImageHandle OpenIsoImageFrom(int fd);

// The library trusts what the image says: it allocates the size the volume descriptor claims
// for the root (and for a size near 4 GiB its sector count wraps round, so that it reads the
// directory into a buffer of one byte), and it copies each name for the length its record
// claims, past the end of the record and of the directory's buffer. So the root is looked at
// first: true when it can be read in full, is no larger than the limit above, and each record
// the library would decode holds its fixed fields and its whole name.
bool RootDirectoryIsSound(iso9660_t* image);

// Whether the records of a directory (whole sectors of it) can be walked as the library walks
// them: a zero length ends a sector's records, a record that would run into the next sector is
// skipped with the rest of its sector, and each other record holds its fixed fields and its
// whole name.
bool DirectoryRecordsAreSound(const std::vector<unsigned char>& directory);

// The root directory's system.cnf: recorded as SYSTEM.CNF;1, in lower case, or without the
// version suffix. Null when the root holds no such file, or when the root directory is not sound.
IsoStatHandle FindSystemCnf(iso9660_t* image);

// The first logical block of the file; nothing when it cannot be read in full.
std::optional<std::vector<unsigned char>> ReadFirstBlock(iso9660_t* image, const iso9660_stat_t& file);

// The boot id in system.cnf's first block: the text of the block (up to its first NUL byte,
// each byte the ISO-8859-1 character of the same code), with everything up to its first
// backslash removed and cut at the first ';' after that. Nothing else is trimmed or checked.
// Never reads beyond `size` bytes.
wxString ParseBootId(const unsigned char* block, std::size_t size);

// A PlayStation (PS1) disc's system.cnf: a "BOOT =" line and no BOOT2 anywhere.
bool IsPlayStationSystemCnf(const unsigned char* block, std::size_t size);

// Keeps libcdio's own messages off the terminal; the run reports failures itself.
void SilenceIsoLibrary();
