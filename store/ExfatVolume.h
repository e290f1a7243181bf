// SPDX-License-Identifier: GPL-3.0-or-later
// An exFAT file system: the FAT in use, the allocation bitmap, and folders of entry sets (file,
// stream extension, names). A file whose stream entry says NoFatChain lies in one run and the
// FAT is not read for it; every file's clusters must be marked in use in the bitmap.
#pragma once

#include <memory>
#include <optional>

#include "BlockCache.h"
#include "ClusterChain.h"
#include "ExfatBootSector.h"
#include "Volume.h"

// A folder's entries, and the allocation bitmaps the root folder names.
struct ExfatFolder {
    struct Bitmap {
        unsigned Index = 0;  // 0 for the first FAT's, 1 for the second's
        std::uint32_t FirstCluster = 0;
        std::uint64_t Length = 0;
    };
    std::vector<VolumeEntry> Entries;
    std::vector<Bitmap> Bitmaps;
};

// The entry sets of an exFAT folder's bytes; Damaged for a set cut short, without its stream
// or name entries, or with a wrong checksum.
VolumeResult<ExfatFolder> ParseExfatFolder(const std::vector<std::uint8_t>& bytes, const std::string& path);

class ExfatVolume final : public Volume {
public:
    static VolumeResult<std::unique_ptr<Volume>> Open(const DeviceWindow& window, const VolumeInfo& info);

protected:
    std::uint32_t RootCluster() const override { return Layout_.RootCluster; }
    VolumeResult<std::vector<ClusterRun>> RunsOf(const VolumeEntry& entry, const std::string& path) override;
    VolumeResult<std::vector<VolumeEntry>> ReadFolder(const VolumeEntry& folder, const std::vector<ClusterRun>& runs,
                                                      const std::string& path) override;

private:
    ExfatVolume(const DeviceWindow& window, const VolumeInfo& info, const ExfatLayout& layout);
    VolumeResult<FatLink> Link(std::uint32_t cluster);
    VolumeResult<std::vector<ClusterRun>> ChainOf(const VolumeEntry& entry, const std::string& path);
    VolumeResult<ExfatFolder> Folder(const VolumeEntry& folder, const std::vector<ClusterRun>& runs,
                                     const std::string& path);
    std::optional<VolumeError> LoadBitmap(unsigned index);
    // Damaged at the first cluster of the runs that the bitmap marks free; none when all are in use.
    std::optional<VolumeError> CheckInUse(const std::vector<ClusterRun>& runs, const std::string& path);

    ExfatLayout Layout_;
    ClusterHeap Heap_;
    BlockCache Fat_;
    BlockCache Data_;
    std::vector<ClusterRun> BitmapRuns_;
};
