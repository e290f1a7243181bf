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
// file system cannot tell (no FIEMAP, as on tmpfs or FUSE), or the file cannot be opened.
std::optional<DiskLayout> FileLayout(const DriveFolder& folder, const wxString& name);

// The loader reads a game as runs of clusters and refuses one in more than this many in all
// (older versions in more than one per part).
constexpr unsigned MaxGamePieces = 64;

// The runs all the game's parts lie in, where it matters and can be told: on a FAT drive whose
// file system reports extents (kernel vfat does; exFAT and FUSE programs do not). Nothing
// elsewhere, or when a part cannot be looked at.
std::optional<unsigned> GamePiecesOnFat(const DriveFolder& folder, const GameEntry& entry);

// The warning for a game just written in more than one run per part; empty when it is not.
wxString FragmentedGameWarning(const DriveFolder& folder, const GameEntry& entry);
