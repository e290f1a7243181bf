// SPDX-License-Identifier: GPL-3.0-or-later
// A FAT32 file system: the FAT in use, folders of 8.3 entries with VFAT long names.
#pragma once

#include <memory>

#include "BlockCache.h"
#include "ClusterChain.h"
#include "FatBootSector.h"
#include "Volume.h"

class FatVolume final : public Volume {
public:
    static VolumeResult<std::unique_ptr<Volume>> Open(const DeviceWindow& window, const VolumeInfo& info);

protected:
    std::uint32_t RootCluster() const override { return Layout_.RootCluster; }
    VolumeResult<std::vector<ClusterRun>> RunsOf(const VolumeEntry& entry, const std::string& path) override;
    VolumeResult<std::vector<VolumeEntry>> ReadFolder(const VolumeEntry& folder, const std::vector<ClusterRun>& runs,
                                                      const std::string& path) override;

private:
    FatVolume(const DeviceWindow& window, const VolumeInfo& info, const FatLayout& layout);
    VolumeResult<FatLink> Link(std::uint32_t cluster);

    FatLayout Layout_;
    ClusterHeap Heap_;
    BlockCache Fat_;
};

// The entries of a FAT folder's bytes: long names where their checksum matches the short
// entry, deleted entries, volume labels, "." and ".." left out. Stops at the end marker.
std::vector<VolumeEntry> ParseFatFolder(const std::vector<std::uint8_t>& bytes);
