// SPDX-License-Identifier: GPL-3.0-or-later
// Follows a file's cluster chain through the FAT, bounded: it never runs past the volume's
// clusters, never visits a cluster twice, and never goes on longer than the file needs. A chain
// that does any of that is damaged, and the error says at which cluster.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VolumeEntry.h"
#include "VolumeError.h"

// One FAT entry, as the file system's own encoding means it.
struct FatLink {
    enum class Kind { Next, End, Free, Bad, Reserved };
    Kind What = Kind::End;
    std::uint32_t Cluster = 0;  // for Next
};

struct ClusterHeap {
    std::uint32_t ClusterCount = 0;  // clusters 2 .. ClusterCount + 1 exist
    std::uint64_t DeviceOffset = 0;  // where cluster 2 starts on the device
    std::uint64_t ClusterSize = 0;

    bool Has(std::uint32_t cluster) const
    {
        return cluster >= 2 && cluster - 2 < ClusterCount;
    }
    ClusterRun Run(std::uint32_t first, std::uint32_t clusters) const
    {
        return {first, clusters, DeviceOffset + std::uint64_t{first - 2} * ClusterSize,
                std::uint64_t{clusters} * ClusterSize};
    }
};

using FatLinkReader = std::function<VolumeResult<FatLink>(std::uint32_t cluster)>;

struct ChainLength {
    std::uint64_t Clusters = 0;
    bool Exact = true;  // a file's chain must have exactly this many; a folder's at most
};

// The runs of the chain from `first`; `path` names the file in the errors.
VolumeResult<std::vector<ClusterRun>> WalkClusterChain(const ClusterHeap& heap, std::uint32_t first,
                                                       ChainLength length, const FatLinkReader& next,
                                                       const std::string& path);

// `count` clusters from `first` without a chain (exFAT's NoFatChain), checked against the heap.
VolumeResult<std::vector<ClusterRun>> ContiguousClusters(const ClusterHeap& heap, std::uint32_t first,
                                                         std::uint64_t count, const std::string& path);

// The clusters a file of `bytes` bytes takes.
std::uint64_t ClustersFor(std::uint64_t bytes, std::uint64_t clusterSize);
