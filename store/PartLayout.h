// SPDX-License-Identifier: GPL-3.0-or-later
// How a file lies on the disk: the loader reads a part as runs of clusters, so a part should be
// one physical run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

class DriveFolder;
struct GameEntry;

// One extent as the file system reports it.
struct ExtentPlace {
    std::uint64_t Logical = 0;   // offset in the file
    std::uint64_t Physical = 0;  // offset on the disk
    std::uint64_t Length = 0;
    bool Placed = true;          // false while the data has no known place on the disk
};

struct DiskLayout {
    unsigned Runs = 0;   // physical runs that hold the file's data
    bool Holes = false;  // some of the file's range has no data on the disk

    bool OneRun() const { return Runs <= 1 && !Holes; }
};

// Extents that continue each other both in the file and on the disk are one run (file systems
// cut long runs into several extents). Runs is 0 for an empty file, 1 for a file in one piece.
// Nothing when an extent has no known place.
std::optional<DiskLayout> LayoutOfExtents(const std::vector<ExtentPlace>& extents,
                                          std::uint64_t fileSize);

// LayoutOfExtents for the file `name` of `folder`, through the FIEMAP ioctl. Nothing when the
// file system cannot tell (no FIEMAP, as on tmpfs, FUSE, kernel vfat and exfat), or the file
// cannot be opened.
std::optional<DiskLayout> FileLayout(const DriveFolder& folder, const wxString& name);

// The loader's 1.2.0 betas read a game as runs of clusters, at most this many per part and in
// all; the stable 1.1.0 takes one per part.
constexpr unsigned MaxPartPieces = 10;
constexpr unsigned MaxGamePieces = 64;

// The warning for a game just written in more than one run per part; empty when it is not, or
// when that cannot be told. The runs come from the drive's own tables, read from its device
// where it can be opened (kernel vfat and exfat report no extents, nor do FUSE programs).
wxString FragmentedGameWarning(const DriveFolder& folder, const GameEntry& entry);
