// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExfatVolume.h"

#include "LittleEndian.h"
#include "VolumeNames.h"

namespace {

using Kind = VolumeError::Kind;
constexpr std::size_t EntryBytes = 32;

std::string InFolder(const std::string& path)
{
    return path.empty() ? std::string("the root folder") : "the folder \"" + path + "\"";
}

VolumeError BadSet(const std::string& path, std::size_t index, const std::string& what)
{
    return VolumeError::Make(Kind::Damaged,
                             "The file system is damaged: the entry " + std::to_string(index) + " of " +
                                 InFolder(path) + " " + what + ".",
                             path);
}

// Covers the primary entry and its secondaries, `entries` in all; the caller must have made sure
// that so many lie in the buffer.
std::uint16_t SetChecksum(const std::uint8_t* set, std::size_t entries)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < entries * EntryBytes; ++i) {
        if (i == 2 || i == 3)  // the checksum itself
            continue;
        // A 16-bit rotation to the right, then the byte; the cast drops the carry. A sum of 1 and
        // a byte of 0x85 give 0x8085.
        sum = static_cast<std::uint16_t>(((sum & 1) ? 0x8000 : 0) + (sum >> 1) + set[i]);
    }
    return sum;
}

// The file entry set that starts at entry `index`: 0x85, then 0xC0, then the 0xC1 names.
VolumeResult<VolumeEntry> ParseSet(const std::vector<std::uint8_t>& bytes, std::size_t index, const std::string& path)
{
    const std::size_t total = bytes.size() / EntryBytes;
    const std::uint8_t* e = bytes.data() + index * EntryBytes;
    const std::size_t secondaries = e[1];
    // At least a stream entry and one name entry, at most a stream entry and 17 names (17 * 15 =
    // 255 units). The set takes `secondaries + 1` entries: with three left in the folder, two
    // secondaries fit and three do not. This must precede the checksum, which reads the whole set.
    if (secondaries < 2 || secondaries > 18 || secondaries >= total - index)
        return BadSet(path, index, "has a file entry set cut short");
    if (SetChecksum(e, secondaries + 1) != Le16(e + 2))
        return BadSet(path, index, "has a wrong checksum");
    const std::uint8_t* stream = e + EntryBytes;
    const std::size_t nameLength = stream[3];
    // Rounds up, as a name entry holds 15 UTF-16 units: 15 units take one entry, 16 take two.
    const std::size_t nameEntries = (nameLength + 14) / 15;
    if (stream[0] != 0xC0 || nameLength == 0 || nameEntries > secondaries - 1)
        return BadSet(path, index, "has no stream extension or no name");
    std::vector<std::uint16_t> name;
    for (std::size_t k = 0; k < nameEntries; ++k) {
        const std::uint8_t* part = e + (2 + k) * EntryBytes;
        if (part[0] != 0xC1)
            return BadSet(path, index, "misses a part of its name");
        // Stops at the stated length, so the padding of the last name entry stays out of the name.
        for (std::size_t c = 0; c < 15 && name.size() < nameLength; ++c)
            name.push_back(Le16(part + 2 + 2 * c));
    }
    VolumeEntry entry;
    entry.Name = Utf16ToUtf8(name);
    entry.IsFolder = Le16(e + 4) & 0x10;
    const bool allocated = stream[1] & 0x01;
    entry.NoFatChain = stream[1] & 0x02;
    // Without the allocation flag the cluster and length fields mean nothing, so the entry counts
    // as empty.
    entry.FirstCluster = allocated ? Le32(stream + 20) : 0;
    entry.Size = allocated ? Le64(stream + 24) : 0;
    if (Le64(stream + 8) > Le64(stream + 24))
        return BadSet(path, index, "holds more valid data than its length");
    return entry;
}

} // namespace

// One bad set fails the whole folder; no partial list is returned. Bytes after the last full
// 32-byte entry are ignored.
VolumeResult<ExfatFolder> ParseExfatFolder(const std::vector<std::uint8_t>& bytes, const std::string& path)
{
    ExfatFolder folder;
    const std::size_t total = bytes.size() / EntryBytes;
    // Every round moves on by at least one entry.
    for (std::size_t index = 0; index < total;) {
        const std::uint8_t* e = bytes.data() + index * EntryBytes;
        // Type 0 marks the end of the folder: what follows was never used and may hold anything.
        if (e[0] == 0x00)
            break;
        // Only recorded here; the test below then steps over the entry, since 0x81 is not 0x85.
        if (e[0] == 0x81)
            folder.Bitmaps.push_back({static_cast<unsigned>(e[1] & 1), Le32(e + 20), Le64(e + 24)});
        if (e[0] != 0x85) {  // unused and deleted entries, the up-case table, the label, ...
            ++index;
            continue;
        }
        VolumeResult<VolumeEntry> entry = ParseSet(bytes, index, path);
        if (!entry.Ok())
            return entry.Error();
        folder.Entries.push_back(entry.Take());
        // Skips the primary and its secondaries, three entries when `e[1]` is 2. ParseSet has
        // checked that they fit, so `index` cannot pass `total`.
        index += 1 + e[1];
    }
    return folder;
}

// `Heap_` counts from the start of the device, while `Fat_` and `Data_` read relative to their
// windows; CheckInUse converts between the two. The FAT's window covers just the entries 0 to
// ClusterCount + 1.
ExfatVolume::ExfatVolume(const DeviceWindow& window, const VolumeInfo& info, const ExfatLayout& layout)
    : Volume(window, info), Layout_(layout),
      Heap_{layout.ClusterCount, window.Start() + layout.HeapOffset, layout.ClusterSize},
      Fat_(window.Part(layout.FatOffset, (std::uint64_t{layout.ClusterCount} + 2) * 4)), Data_(window)
{
}

VolumeResult<std::unique_ptr<Volume>> ExfatVolume::Open(const DeviceWindow& window, const VolumeInfo& info)
{
    std::vector<std::uint8_t> sector(512);
    if (!window.Read(0, sector.size(), sector.data()))
        return window.ReadError("boot sector");
    VolumeResult<ExfatLayout> layout = ParseExfatBootSector(sector.data(), window.Size());
    if (!layout.Ok())
        return layout.Error();
    // The window is narrowed to the length the boot sector states, which the parser has checked
    // against the device. The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ExfatVolume> volume(
        new ExfatVolume(window.Part(0, layout.Value().VolumeBytes), info, layout.Value()));
    // Must choose as ParseExfatBootSector does for `FatOffset`, or the bitmap of one FAT would be
    // paired with the links of the other.
    const unsigned activeFat = sector[110] == 2 ? (Le16(sector.data() + 106) & 1) : 0;
    if (std::optional<VolumeError> problem = volume->LoadBitmap(activeFat))
        return *problem;
    return std::unique_ptr<Volume>(std::move(volume));
}

// Must succeed before RunsOf can check a cluster. It therefore finds the root folder through
// ChainOf, not RunsOf: `BitmapRuns_` is still empty here, and CheckInUse would fail on the first
// cluster.
std::optional<VolumeError> ExfatVolume::LoadBitmap(unsigned index)
{
    const VolumeEntry root = Root();
    VolumeResult<std::vector<ClusterRun>> rootRuns = ChainOf(root, "");
    if (!rootRuns.Ok())
        return rootRuns.Error();
    VolumeResult<ExfatFolder> folder = Folder(root, rootRuns.Value(), "");
    if (!folder.Ok())
        return folder.Error();
    for (const ExfatFolder::Bitmap& bitmap : folder.Value().Bitmaps) {
        if (bitmap.Index != index)
            continue;
        // One bit for each cluster, rounded up to bytes: 1000 clusters need 125 bytes, 1001 need
        // 126. A shorter bitmap would leave the last clusters without a bit.
        if (bitmap.Length < (std::uint64_t{Layout_.ClusterCount} + 7) / 8)
            return VolumeError::Make(Kind::Damaged, "The file system is damaged: its allocation bitmap is too short.");
        VolumeEntry entry;
        entry.FirstCluster = bitmap.FirstCluster;
        entry.Size = bitmap.Length;
        VolumeResult<std::vector<ClusterRun>> runs =
            WalkClusterChain(Heap_, entry.FirstCluster, {ClustersFor(entry.Size, Heap_.ClusterSize), true},
                             [this](std::uint32_t cluster) { return Link(cluster); }, "allocation bitmap");
        if (!runs.Ok())
            return runs.Error();
        BitmapRuns_ = runs.Take();
        return std::nullopt;
    }
    return VolumeError::Make(Kind::Damaged, "The file system is damaged: its root folder names no allocation bitmap.");
}

VolumeResult<FatLink> ExfatVolume::Link(std::uint32_t cluster)
{
    std::uint8_t bytes[4];
    // The offset is widened to 64 bits first; in 32 bits, cluster 0x40000000 would wrap to entry
    // 0.
    if (!Fat_.Read(std::uint64_t{cluster} * 4, sizeof bytes, bytes))
        return Fat_.Window().ReadError("FAT");
    const std::uint32_t value = Le32(bytes);
    if (value == 0xFFFFFFFF)
        return FatLink{FatLink::Kind::End, 0};
    if (value == 0xFFFFFFF7)
        return FatLink{FatLink::Kind::Bad, 0};
    if (value == 0)
        return FatLink{FatLink::Kind::Free, 0};
    // The end and bad marks are already handled, so the upper range left here is 0xFFFFFFF8 to
    // 0xFFFFFFFE.
    if (value == 1 || value > 0xFFFFFFF7)
        return FatLink{FatLink::Kind::Reserved, 0};
    return FatLink{FatLink::Kind::Next, value};
}

// Finds the clusters without asking the bitmap, which is what lets LoadBitmap use it; RunsOf adds
// that check.
VolumeResult<std::vector<ClusterRun>> ExfatVolume::ChainOf(const VolumeEntry& entry, const std::string& path)
{
    const bool root = path.empty();  // only the root folder has the empty path
    if (entry.IsFolder && entry.Size > MaxFolderBytes)
        return VolumeError::Make(Kind::Refused, InFolder(path) + " is larger than a game drive's folders are.", path);
    // Without a chain the FAT's entries for these clusters carry no meaning, so the run follows
    // from the first cluster and the size alone.
    if (entry.NoFatChain && !root)
        return ContiguousClusters(Heap_, entry.FirstCluster, ClustersFor(entry.Size, Heap_.ClusterSize), path);
    // The root folder's length is its chain's; it has no stream entry that would tell.
    const ChainLength length = root ? ChainLength{ClustersFor(MaxFolderBytes, Heap_.ClusterSize), false}
                                    : ChainLength{ClustersFor(entry.Size, Heap_.ClusterSize), true};
    return WalkClusterChain(Heap_, entry.FirstCluster, length,
                            [this](std::uint32_t cluster) { return Link(cluster); }, path);
}

std::optional<VolumeError> ExfatVolume::CheckInUse(const std::vector<ClusterRun>& runs, const std::string& path)
{
    for (const ClusterRun& run : runs)
        for (std::uint64_t c = run.FirstCluster; c < std::uint64_t{run.FirstCluster} + run.Clusters; ++c) {
            // Bit (cluster - 2) of the bitmap, which lies in the bitmap's own runs.
            std::uint64_t at = (c - 2) / 8;
            const ClusterRun* in = nullptr;
            // Turns the byte's place in the bitmap into a run and an offset in it. Cluster 40002
            // has its bit in byte 5000; with a first run of 4096 bytes, that is byte 904 of the
            // second.
            for (const ClusterRun& piece : BitmapRuns_) {
                if (at < piece.Length) {
                    in = &piece;
                    break;
                }
                at -= piece.Length;
            }
            std::uint8_t byte = 0;
            // `DeviceOffset` counts from the device's start but `Data_` from the window's, hence
            // the subtraction. A byte beyond the bitmap's runs is reported as a read error too.
            if (!in || !Data_.Read(in->DeviceOffset - Window().Start() + at, 1, &byte))
                return Data_.Window().ReadError("allocation bitmap");
            // Bits count from the lowest: cluster 13 is bit 11 of the bitmap, thus bit 3 of byte
            // 1.
            if (!(byte >> ((c - 2) % 8) & 1))
                return VolumeError::Make(Kind::Damaged,
                                         "The file system is damaged: cluster " + std::to_string(c) + " of \"" + path +
                                             "\" is marked free in the allocation bitmap.",
                                         path, static_cast<std::uint32_t>(c));
        }
    return std::nullopt;
}

VolumeResult<std::vector<ClusterRun>> ExfatVolume::RunsOf(const VolumeEntry& entry, const std::string& path)
{
    VolumeResult<std::vector<ClusterRun>> runs = ChainOf(entry, path);
    if (!runs.Ok())
        return runs;
    if (std::optional<VolumeError> problem = CheckInUse(runs.Value(), path))
        return *problem;
    return runs;
}

VolumeResult<ExfatFolder> ExfatVolume::Folder(const VolumeEntry& folder, const std::vector<ClusterRun>& runs,
                                              const std::string& path)
{
    // The root folder has no entry that gives its size, so the folder limit stands in for it; the
    // parser stops at the end mark.
    VolumeResult<std::vector<std::uint8_t>> bytes = ReadRuns(runs, path.empty() ? MaxFolderBytes : folder.Size, path);
    if (!bytes.Ok())
        return bytes.Error();
    return ParseExfatFolder(bytes.Value(), path);
}

VolumeResult<std::vector<VolumeEntry>> ExfatVolume::ReadFolder(const VolumeEntry& folder,
                                                               const std::vector<ClusterRun>& runs,
                                                               const std::string& path)
{
    VolumeResult<ExfatFolder> parsed = Folder(folder, runs, path);
    if (!parsed.Ok())
        return parsed.Error();
    // The bitmaps are dropped here; only LoadBitmap needs them, and it calls Folder directly.
    return parsed.Value().Entries;
}
