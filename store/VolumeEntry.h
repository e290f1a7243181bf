// SPDX-License-Identifier: GPL-3.0-or-later
// A file or folder as a FAT32 or exFAT directory records it, and where its clusters lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Consecutive clusters of one file: where they start on the device and how many bytes they
// take (whole clusters).
struct ClusterRun {
    std::uint32_t FirstCluster = 0;
    std::uint32_t Clusters = 0;
    std::uint64_t DeviceOffset = 0;
    std::uint64_t Length = 0;

    bool operator==(const ClusterRun& other) const
    {
        return FirstCluster == other.FirstCluster && Clusters == other.Clusters &&
               DeviceOffset == other.DeviceOffset && Length == other.Length;
    }
};

struct VolumeEntry {
    std::string Name;       // UTF-8: the long name, else the short one
    std::string ShortName;  // FAT only: the 8.3 name, "" on exFAT
    bool IsFolder = false;
    std::uint64_t Size = 0;
    std::uint32_t FirstCluster = 0;
    bool NoFatChain = false;  // exFAT: the clusters follow each other and the FAT is not used
    // Filled by Volume::Find (adjacent clusters merged); a listing leaves it empty.
    std::vector<ClusterRun> Runs;
};
