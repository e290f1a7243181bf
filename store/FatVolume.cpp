// SPDX-License-Identifier: GPL-3.0-or-later
#include "FatVolume.h"

#include <array>

#include "LittleEndian.h"
#include "VolumeNames.h"

namespace {

// Opens a FAT32 volume and turns its cluster chains and folder bytes into runs and entries. Open
// parses the boot sector and builds the volume over a window cut to the size found there. RunsOf
// has the chain walker follow an entry from its first cluster, asking Link for each step, which
// reads the FAT through a block cache. ReadFolder reads such runs and passes the bytes to
// ParseFatFolder, where LongName gathers the slots that come before each short entry.
constexpr std::size_t EntryBytes = 32;
constexpr std::uint8_t LongNameAttributes = 0x0F;
// 65536 entries of 32 bytes, 2 MiB: the bound for both the chain and the bytes read, so a damaged
// folder cannot grow without end.
constexpr std::uint64_t MaxFatFolderBytes = 65536 * EntryBytes;

// Rotates the sum right by one bit before adding each of the 11 stored name bytes, padding
// included: a sum of 0x01 becomes 0x80 before the next byte is added.
std::uint8_t ShortNameChecksum(const std::uint8_t* name)
{
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

// "GAME    ISO" as "GAME.ISO", lower-cased where the entry's case bits (as Windows NT sets
// them) say so; the bytes are taken as Latin-1.
std::string ShortName(const std::uint8_t* e)
{
    auto part = [](const std::uint8_t* from, int length, bool lower) {
        std::string text(reinterpret_cast<const char*>(from), static_cast<std::size_t>(length));
        // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        for (char& c : text)
            if (lower && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    std::string base = part(e, 8, e[12] & 0x08);
    if (!base.empty() && static_cast<std::uint8_t>(base[0]) == 0x05)
        base[0] = static_cast<char>(0xE5);  // a name that starts with 0xE5 is stored so
    const std::string extension = part(e + 8, 3, e[12] & 0x10);
    return Latin1ToUtf8(extension.empty() ? base : base + "." + extension);
}

// The long name slots met so far: the last slot comes first, each names its order and the
// checksum of the short entry they all belong to.
class LongName {
public:
    // A slot with bit 0x40 starts a new name, whatever was gathered before. The others must count
    // down one by one with the same checksum, or the name is dropped. A three-part name arrives as
    // 0x43, 0x02, 0x01.
    void Add(const std::uint8_t* e)
    {
        const unsigned order = e[0] & 0xBF;
        if (e[0] & 0x40) {
            // Twenty slots of 13 units give 260, enough for the 255 a long name may have.
            if (order == 0 || order > 20)
                return Done();
            Checksum_ = e[13];
            Units_.assign(std::size_t{order} * 13, 0xFFFF);
        } else if (Expected_ == 0 || order != Expected_ || e[13] != Checksum_) {
            return Done();
        }
        // Byte offsets of the 13 UTF-16 units, which lie around the attribute, type, checksum and
        // cluster fields.
        static const std::array<int, 13> at{1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (std::size_t i = 0; i < at.size(); ++i)
            Units_[(order - 1) * 13 + i] = Le16(e + at[i]);
        Expected_ = order - 1;
        Complete_ = Expected_ == 0;
    }
    // The long name for the short entry `e`, or "" when the slots do not belong to it.
    std::string For(const std::uint8_t* e) const
    {
        // Software that knows only short names can rename or replace the short entry and leave the
        // slots behind; the checksum then no longer fits.
        if (!Complete_ || Checksum_ != ShortNameChecksum(e))
            return "";
        std::vector<std::uint16_t> name;
        // A name that fills its last slot exactly has no terminating zero, so the end of the units
        // ends it too.
        for (const std::uint16_t unit : Units_) {
            if (unit == 0)
                break;
            name.push_back(unit);
        }
        return Utf16ToUtf8(name);
    }
    void Done()
    {
        Complete_ = false;
        Expected_ = 0;
    }

private:
    std::vector<std::uint16_t> Units_;
    unsigned Expected_ = 0;
    std::uint8_t Checksum_ = 0;
    bool Complete_ = false;
};

} // namespace

std::vector<VolumeEntry> ParseFatFolder(const std::vector<std::uint8_t>& bytes)
{
    std::vector<VolumeEntry> entries;
    LongName longName;
    for (std::size_t at = 0; at + EntryBytes <= bytes.size(); at += EntryBytes) {
        const std::uint8_t* e = bytes.data() + at;
        if (e[0] == 0x00)
            break;
        if (e[0] == 0xE5) {
            longName.Done();
            continue;
        }
        // Must come before the volume label test, since 0x0F includes the label bit 0x08 and the
        // slots would be skipped as labels.
        if ((e[11] & 0x3F) == LongNameAttributes) {
            longName.Add(e);
            continue;
        }
        // Fetched before Done clears the state, which keeps these slots from being matched with a
        // later entry.
        const std::string longText = longName.For(e);
        longName.Done();
        if (e[11] & 0x08)  // the volume label
            continue;
        VolumeEntry entry;
        entry.ShortName = ShortName(e);
        if (entry.ShortName == "." || entry.ShortName == "..")
            continue;
        entry.Name = longText.empty() ? entry.ShortName : longText;
        entry.IsFolder = e[11] & 0x10;
        // The cluster number is stored in two halves: 0x0001 at byte 20 and 0x0002 at byte 26 give
        // 0x00010002.
        entry.FirstCluster = static_cast<std::uint32_t>(Le16(e + 20)) << 16 | Le16(e + 26);
        entry.Size = entry.IsFolder ? 0 : Le32(e + 28);
        entries.push_back(entry);
    }
    return entries;
}

FatVolume::FatVolume(const DeviceWindow& window, const VolumeInfo& info, const FatLayout& layout)
    : Volume(window, info), Layout_(layout),
      Heap_{layout.ClusterCount, window.Start() + layout.DataOffset, info.ClusterSize},
      Fat_(window.Part(layout.FatOffset, layout.FatBytes))
{
}

VolumeResult<std::unique_ptr<Volume>> FatVolume::Open(const DeviceWindow& window, const VolumeInfo& info)
{
    std::vector<std::uint8_t> sector(512);
    // 512 bytes hold every field the parser reads, even when the volume's sectors are larger.
    if (!window.Read(0, sector.size(), sector.data()))
        return window.ReadError("boot sector");
    VolumeResult<FatLayout> layout = ParseFatBootSector(sector.data(), window.Size());
    if (!layout.Ok())
        return layout.Error();
    return std::unique_ptr<Volume>(new FatVolume(window.Part(0, layout.Value().VolumeBytes), info, layout.Value()));
}

VolumeResult<FatLink> FatVolume::Link(std::uint32_t cluster)
{
    std::uint8_t bytes[4];
    // Each FAT32 entry takes four bytes, so the link of cluster 5 is at bytes 20 to 23. The 12-bit
    // and 16-bit FATs cannot be read this way.
    if (!Fat_.Read(std::uint64_t{cluster} * 4, sizeof bytes, bytes))
        return Fat_.Window().ReadError("FAT");
    const std::uint32_t value = Le32(bytes) & 0x0FFFFFFF;  // the top four bits are reserved
    if (value == 0)
        return FatLink{FatLink::Kind::Free, 0};
    if (value == 1)
        return FatLink{FatLink::Kind::Reserved, 0};
    if (value == 0x0FFFFFF7)
        return FatLink{FatLink::Kind::Bad, 0};
    if (value >= 0x0FFFFFF8)
        return FatLink{FatLink::Kind::End, 0};
    return FatLink{FatLink::Kind::Next, value};
}

VolumeResult<std::vector<ClusterRun>> FatVolume::RunsOf(const VolumeEntry& entry, const std::string& path)
{
    // ParseFatFolder gives folders a size of 0, so their chain is measured against the folder
    // limit instead: 512 clusters of 4096 bytes. A file's chain is measured against its recorded
    // size.
    const ChainLength length = entry.IsFolder
                                   ? ChainLength{ClustersFor(MaxFatFolderBytes, Heap_.ClusterSize), false}
                                   : ChainLength{ClustersFor(entry.Size, Heap_.ClusterSize), true};
    return WalkClusterChain(Heap_, entry.FirstCluster, length,
                            [this](std::uint32_t cluster) { return Link(cluster); }, path);
}

VolumeResult<std::vector<VolumeEntry>> FatVolume::ReadFolder(const VolumeEntry& /*folder*/,
                                                             const std::vector<ClusterRun>& runs,
                                                             const std::string& path)
{
    VolumeResult<std::vector<std::uint8_t>> bytes = ReadRuns(runs, MaxFatFolderBytes, path);
    if (!bytes.Ok())
        return bytes.Error();
    return ParseFatFolder(bytes.Value());
}
