// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClusterChain.h"

#include <map>

namespace {

using Kind = VolumeError::Kind;

// Turns a file's place in a volume's FAT into runs of neighbouring clusters, refusing damaged
// chains with an error that names the path. WalkClusterChain asks the caller's reader for one link
// at a time, checks the target against the heap, the clusters already visited and the allowed
// length, and only then adds it. Visited merges neighbours into runs, and the separate list of run
// starts keeps the file's own order. ContiguousClusters serves files without a chain and needs
// just a bounds check.
std::string Quote(const std::string& path)
{
    return path.empty() ? std::string("the root folder") : "\"" + path + "\"";
}

// The count is widened to 64 bits before the addition so it cannot wrap. With 100 clusters the
// last one is 101.
std::string Outside(const ClusterHeap& heap)
{
    return "outside the volume's clusters 2 to " + std::to_string(std::uint64_t{heap.ClusterCount} + 1);
}

// The clusters already in the chain, as runs keyed by their first cluster.
class Visited {
public:
    // Finds the last run starting at or before the cluster and tests whether it reaches that far.
    // With a run of 2 from cluster 5, cluster 6 gives 1 < 2 and is held; cluster 7 gives 2 < 2 and
    // is not.
    bool Holds(std::uint32_t cluster) const
    {
        auto after = Runs_.upper_bound(cluster);
        if (after == Runs_.begin())
            return false;
        --after;
        return cluster - after->first < after->second;
    }
    // Grows the latest run when the cluster follows it directly, else opens a new one. The cluster
    // must not be held already. Last_ stays valid because inserting into a map does not move its
    // other elements.
    void Add(std::uint32_t cluster)
    {
        if (!Runs_.empty()) {
            auto last = Last_;
            if (last->first + last->second == cluster) {
                ++last->second;
                return;
            }
        }
        Last_ = Runs_.emplace(cluster, 1).first;
    }
    // The map is sorted by cluster number, but the data must be read in chain order, so the starts
    // give the order. Each start must be a key of Runs_, or at() throws.
    std::vector<ClusterRun> InOrder(const ClusterHeap& heap, const std::vector<std::uint32_t>& starts) const
    {
        std::vector<ClusterRun> runs;
        for (const std::uint32_t start : starts)
            runs.push_back(heap.Run(start, Runs_.at(start)));
        return runs;
    }

private:
    std::map<std::uint32_t, std::uint32_t> Runs_;
    std::map<std::uint32_t, std::uint32_t>::iterator Last_;
};

VolumeError LinkError(const FatLink& link, std::uint32_t at, const std::string& path)
{
    const std::string what = link.What == FatLink::Kind::Free  ? "is marked free"
                             : link.What == FatLink::Kind::Bad ? "is marked as a bad cluster"
                                                               : "holds a reserved value";
    return VolumeError::Make(Kind::Damaged,
                             "The file system is damaged: cluster " + std::to_string(at) + " of " +
                                 Quote(path) + " " + what + " in the FAT.",
                             path, at);
}

} // namespace

// Rounds up without adding to bytes first, which could overflow: 4097 bytes in clusters of 4096
// give 1 + 1 = 2. A cluster size of zero gives 0 instead of a division by zero.
std::uint64_t ClustersFor(std::uint64_t bytes, std::uint64_t clusterSize)
{
    return clusterSize == 0 ? 0 : bytes / clusterSize + (bytes % clusterSize != 0);
}

VolumeResult<std::vector<ClusterRun>> WalkClusterChain(const ClusterHeap& heap, std::uint32_t first,
                                                       ChainLength length, const FatLinkReader& next,
                                                       const std::string& path)
{
    if (length.Clusters == 0)
        return std::vector<ClusterRun>{};
    if (!heap.Has(first))
        return VolumeError::Make(Kind::Damaged,
                                 "The file system is damaged: " + Quote(path) + " starts at cluster " +
                                     std::to_string(first) + ", " + Outside(heap) + ".",
                                 path, first);
    // An exact length beyond the volume can never be met, so it is refused before any link is
    // read. A folder's length is just an upper bound and may exceed the volume.
    if (length.Exact && length.Clusters > heap.ClusterCount)
        return VolumeError::Make(Kind::Damaged,
                                 "The file system is damaged: " + Quote(path) + " is larger than the volume.", path);
    Visited visited;
    std::vector<std::uint32_t> starts{first};
    visited.Add(first);
    std::uint64_t count = 1;
    // Every round adds a cluster not seen before, or ends: at most ClusterCount rounds.
    for (std::uint32_t at = first;;) {
        const VolumeResult<FatLink> link = next(at);
        if (!link.Ok())
            return link.Error();
        if (link.Value().What == FatLink::Kind::End)
            break;
        if (link.Value().What != FatLink::Kind::Next)
            return LinkError(link.Value(), at, path);
        const std::uint32_t to = link.Value().Cluster;
        if (!heap.Has(to))
            return VolumeError::Make(Kind::Damaged,
                                     "The file system is damaged: cluster " + std::to_string(at) + " of " +
                                         Quote(path) + " points to cluster " + std::to_string(to) + ", " +
                                         Outside(heap) + ".",
                                     path, at);
        if (visited.Holds(to))
            return VolumeError::Make(Kind::Damaged,
                                     "The file system is damaged: the cluster chain of " + Quote(path) +
                                         " loops; cluster " + std::to_string(at) + " leads back to cluster " +
                                         std::to_string(to) + ".",
                                     path, at);
        // Reached only when the chain has a further cluster, so a chain that ends exactly at the
        // allowed length passes. The loop test comes first, so a chain that circles is reported as
        // a loop.
        if (count == length.Clusters)
            return VolumeError::Make(Kind::Damaged,
                                     "The file system is damaged: the cluster chain of " + Quote(path) +
                                         " goes on past cluster " + std::to_string(at) + ", longer than " +
                                         (length.Exact ? "its size needs." : "a folder can be."),
                                     path, at);
        // Must split exactly where Visited::Add does, since InOrder looks each start up as a run.
        // The chain 5, 6, 9 gives starts 5 and 9 and runs of 2 and 1.
        if (to != at + 1)
            starts.push_back(to);
        visited.Add(to);
        ++count;
        at = to;
    }
    if (length.Exact && count < length.Clusters)
        return VolumeError::Make(Kind::Damaged,
                                 "The file system is damaged: the cluster chain of " + Quote(path) + " ends after " +
                                     std::to_string(count) + " clusters, but its size needs " +
                                     std::to_string(length.Clusters) + ".",
                                 path);
    return visited.InOrder(heap, starts);
}

VolumeResult<std::vector<ClusterRun>> ContiguousClusters(const ClusterHeap& heap, std::uint32_t first,
                                                         std::uint64_t count, const std::string& path)
{
    if (count == 0)
        return std::vector<ClusterRun>{};
    // Has comes first so that first - 2 cannot wrap. With 100 clusters and first 90, 100 - 88 = 12
    // clusters remain, 90 to 101. Passing this test also means the count fits the 32-bit cast
    // below.
    if (!heap.Has(first) || count > heap.ClusterCount - (first - 2))
        return VolumeError::Make(Kind::Damaged,
                                 "The file system is damaged: " + Quote(path) + " takes " + std::to_string(count) +
                                     " clusters from cluster " + std::to_string(first) + ", " + Outside(heap) + ".",
                                 path, first);
    return std::vector<ClusterRun>{heap.Run(first, static_cast<std::uint32_t>(count))};
}
