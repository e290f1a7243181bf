// The checks an image passes before a single part is written: a regular file, an ISO-9660
// image, a system.cnf in its root directory, and the block that holds the boot id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include <cdio/iso9660.h>

struct IsoImageCloser {
    void operator()(iso9660_t* image) const { iso9660_close(image); }
};
struct IsoStatFree {
    void operator()(iso9660_stat_t* stat) const { iso9660_stat_free(stat); }
};
using IsoImageHandle = std::unique_ptr<iso9660_t, IsoImageCloser>;
using IsoStatHandle = std::unique_ptr<iso9660_stat_t, IsoStatFree>;

enum class ImageFileKind { Missing, Regular, Other };

// What is at the path: nothing, a regular file (symbolic links followed), or something else
// (a folder, a FIFO, a device) that must never be opened as an image.
ImageFileKind ImageFileAt(const wxString& path);

// Opens the image with no ISO-9660 extensions; null when it is not an ISO-9660 image.
// The path reaches the library in the file system's own encoding.
IsoImageHandle OpenIsoImage(const wxString& path);

// The root directory's system.cnf: recorded as SYSTEM.CNF;1, in lower case, or without the
// version suffix. Null when the root holds no such file, or when the root directory is one the
// library cannot be trusted to walk (RootDirectory.h).
IsoStatHandle FindSystemCnf(iso9660_t* image);

// The first logical block of the file; nothing when it cannot be read in full.
std::optional<std::vector<unsigned char>> ReadFirstBlock(iso9660_t* image, const iso9660_stat_t& file);

// Keeps libcdio's own messages off the terminal; the run reports failures itself.
void SilenceIsoLibrary();
