// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel's own walk of an ISO-9660 volume through an ImageSource, for the images the library
// cannot open as a plain file: the primary volume descriptor at sector 16, the root directory
// and the system.cnf recorded in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ImageSource.h"

struct VolumeFacts {
    std::int64_t DeclaredBytes = 0;  // the volume's size as its descriptor gives it
    std::uint32_t RootSector = 0;
    std::uint32_t RootBytes = 0;
};

struct FileExtent {
    std::uint32_t Sector = 0;
    std::uint32_t Bytes = 0;
};

// Nothing when sector 16 is not a primary volume descriptor (type 1, "CD001"). Where a sector
// could not be read (a damaged frame, a broken block) `damage` receives the reader's reason.
std::optional<VolumeFacts> ReadPrimaryVolume(ImageSource& source, wxString* damage = nullptr);

// The root's system.cnf, a file named SYSTEM.CNF in any case, with or without a version
// suffix. Nothing when there is none, or when the root directory is empty, larger than
// MaxRootDirectoryBytes, cannot be read or has a record that is not sound.
std::optional<FileExtent> FindSystemCnf(ImageSource& source, const VolumeFacts& volume,
                                        wxString* damage = nullptr);

// The file's first 2048-byte block; nothing when it cannot be read.
std::optional<std::vector<unsigned char>> ReadFirstBlock(ImageSource& source, const FileExtent& file,
                                                         wxString* damage = nullptr);
