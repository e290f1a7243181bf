// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged file systems, made from real images by changing a few bytes: the reader says where
// they are damaged, or refuses them, and never hangs or reads outside the image.
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include <ostream>

#include <gtest/gtest.h>

#include "UniqueFd.h"
#include "Volume.h"
#include "VolumeImages.h"

namespace {

// Damages fresh FAT32 and exFAT images and checks that the reader fails with the expected kind of
// error and words. The test builds an image with outside tools, lets the case's Damage function
// change it through a Patcher, and only then opens the volume. A case without a path expects
// opening to fail; the others expect it to succeed and Find to fail. The Patcher holds just the
// image's path and reads the file anew for each number, so its offsets follow what is on disk at
// that moment.
class Patcher {
public:
    explicit Patcher(std::string image) : Image_(std::move(image)) {}
    std::uint32_t Get32(std::uint64_t at) const
    {
        const std::string b = ReadBytes(Image_).substr(at, 4);
        // Each byte goes through uint8_t because a signed char such as 0xFF would widen to a
        // negative number and fill the higher bytes. The top byte is made a 32-bit unsigned before
        // the shift, which could otherwise reach the sign bit of an int.
        return static_cast<std::uint8_t>(b[0]) | static_cast<std::uint8_t>(b[1]) << 8 |
               static_cast<std::uint8_t>(b[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[3])) << 24;
    }
    void Put(std::uint64_t at, const std::string& bytes) const
    {
        // Opened without O_TRUNC, so the write replaces bytes in place and the image keeps its
        // length.
        const int fd = ::open(Image_.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    void Put32(std::uint64_t at, std::uint32_t value) const
    {
        // Lowest byte first, as FAT and exFAT store numbers: 0x0FFFFF00 is written as 00 FF FF 0F.
        // The list of chars keeps zero bytes, at which a C string would end.
        Put(at, std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                            static_cast<char>(value >> 24)});
    }
    // FAT32 made with 512-byte sectors and clusters: where the FAT and a cluster lie.
    std::uint64_t FatEntry(std::uint32_t cluster) const
    {
        // The 16-bit count of reserved sectors is at offset 14, and the mask drops the two bytes
        // behind it. The FAT follows those sectors with 4 bytes per cluster: with 32 of them, the
        // entry of cluster 5 is at 32 * 512 + 20 = 16404.
        return std::uint64_t{Get32(14) & 0xFFFF} * 512 + 4 * std::uint64_t{cluster};
    }
    std::uint64_t Cluster(std::uint32_t cluster) const
    {
        // The data area comes after the reserved sectors and two FATs, whose length in sectors is
        // at offset 36. Its first cluster has the number 2, so smaller numbers must not be passed.
        const std::uint64_t data = (std::uint64_t{Get32(14) & 0xFFFF} + 2 * std::uint64_t{Get32(36)}) * 512;
        return data + (cluster - 2) * 512;
    }
    // exFAT: the FAT entry of a cluster.
    std::uint64_t ExfatFatEntry(std::uint32_t cluster) const
    {
        // Offset 80 gives the FAT's start in sectors and byte 108 the sector size as a power of
        // two, so the shift yields bytes: sector 128 with 9 is 65536.
        return (std::uint64_t{Get32(80)} << ReadBytes(Image_)[108]) + 4 * std::uint64_t{cluster};
    }
    const std::string& Image() const { return Image_; }

private:
    std::string Image_;
};

struct HostileCase {
    const char* Label;
    bool Exfat;
    std::function<void(const Patcher&)> Damage;
    const char* Path;  // nullptr: opening the volume fails
    VolumeError::Kind Kind;
    const char* Says;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.Label;
}

class HostileVolumes : public ::testing::TestWithParam<HostileCase> {};

std::uint32_t FirstCluster(const Patcher& image, const std::string& path)
{
    // Has to run while the chain is whole. The cases call it in the arguments of Put32, which are
    // worked out before anything is written.
    return MshowfatRuns(image.Image(), path).at(0).first;
}

TEST_P(HostileVolumes, AreToldDamagedOrRefused)
{
    const HostileCase c = GetParam();
    const std::string missing = MissingTools({"mkfs.fat", "mkfs.exfat", "mcopy", "mmd", "mshowfat"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TempDir dir;
    const Patcher image(dir.File("disk.img"));
    const std::string img = image.Image();
    if (c.Exfat) {
        ASSERT_EQ(Shell("truncate -s 8M " + img + " && mkfs.exfat -c 4K " + img).Status, 0);
    } else {
        // 1500 bytes take three clusters of 512, the number the chain cases build on.
        WriteBytes(dir.File("a"), Pattern("a", 1500));
        WriteBytes(dir.File("e"), "e");
        ASSERT_EQ(Shell("truncate -s 40M " + img + " && mkfs.fat -F 32 -S 512 -s 1 " + img + " && mcopy -i " + img +
                        " " + dir.File("a") + " ::/A.BIN && mmd -i " + img + " ::/D && mcopy -i " + img + " " +
                        dir.File("e") + " ::/D/E").Status, 0);
    }
    c.Damage(image);
    // Declared before the window and the volume, so the descriptor is closed after both are gone.
    UniqueFd fd(::open(img.c_str(), O_RDONLY | O_CLOEXEC));
    VolumeResult<DeviceWindow> whole = DeviceWindow::Whole(fd.Get());
    ASSERT_TRUE(whole.Ok());
    VolumeResult<std::unique_ptr<Volume>> fs = OpenVolume(whole.Value());
    VolumeError error;
    if (!c.Path) {
        ASSERT_FALSE(fs.Ok());
        error = fs.Error();
    } else {
        ASSERT_TRUE(fs.Ok()) << fs.Error().Reason;
        VolumeResult<VolumeEntry> found = fs.Value()->Find(c.Path);
        ASSERT_FALSE(found.Ok());
        error = found.Error();
    }
    EXPECT_EQ(error.What, c.Kind) << error.Reason;
    EXPECT_NE(error.Reason.find(c.Says), std::string::npos) << error.Reason;
}

using K = VolumeError::Kind;

// A.BIN's clusters f, f+1 and f+2 follow each other on a fresh volume, and the chain cases rely on
// it: the loop links f+2 back to f, the free mark hits f+1, and an end mark on f leaves 1 cluster
// where 3 are needed.
INSTANTIATE_TEST_SUITE_P(
    Store, HostileVolumes,
    ::testing::Values(
        HostileCase{"ChainLoops", false,
                    [](const Patcher& p) { p.Put32(p.FatEntry(FirstCluster(p, "A.BIN") + 2), FirstCluster(p, "A.BIN")); },
                    "A.BIN", K::Damaged, "loops; cluster"},
        HostileCase{"ClusterPastTheVolume", false,
                    [](const Patcher& p) { p.Put32(p.FatEntry(FirstCluster(p, "A.BIN")), 0x0FFFFF00); }, "A.BIN",
                    K::Damaged, "outside the volume's clusters"},
        HostileCase{"FreeClusterInTheChain", false,
                    [](const Patcher& p) { p.Put32(p.FatEntry(FirstCluster(p, "A.BIN") + 1), 0); }, "A.BIN",
                    K::Damaged, "is marked free"},
        HostileCase{"ChainEndsEarly", false,
                    [](const Patcher& p) { p.Put32(p.FatEntry(FirstCluster(p, "A.BIN")), 0x0FFFFFFF); }, "A.BIN",
                    K::Damaged, "ends after 1 clusters, but its size needs 3"},
        HostileCase{"FolderContainsItself", false,
                    [](const Patcher& p) {
                        // E in D becomes a folder that starts where D does.
                        const std::uint32_t d = FirstCluster(p, "D");
                        const std::string folder = ReadBytes(p.Image()).substr(p.Cluster(d), 512);
                        // A folder entry starts with its name, padded with blanks to 11 bytes, so
                        // the blanks make the search hit the entry of E.
                        const std::uint64_t entry = p.Cluster(d) + folder.find("E          ");
                        // Byte 11 holds the attributes, where 0x10 means a folder. The first
                        // cluster is stored in two halves, the high one at 20 and the low one at
                        // 26.
                        p.Put(entry + 11, "\x10");
                        p.Put(entry + 20, std::string{static_cast<char>(d >> 16), static_cast<char>(d >> 24)});
                        p.Put(entry + 26, std::string{static_cast<char>(d), static_cast<char>(d >> 8)});
                    },
                    "D/E/E/E", K::Damaged, "contains itself"},
        HostileCase{"ZeroClusterSize", false, [](const Patcher& p) { p.Put(13, std::string(1, '\0')); }, nullptr,
                    K::Damaged, "0 sectors per cluster"},
        HostileCase{"ClusterSizeNotAPowerOfTwo", false, [](const Patcher& p) { p.Put(13, "\x03"); }, nullptr,
                    K::Damaged, "3 sectors per cluster"},
        HostileCase{"Truncated", false, [](const Patcher& p) { ASSERT_EQ(::truncate(p.Image().c_str(), 20 << 20), 0); },
                    nullptr, K::Refused, "cut short"},
        HostileCase{"ExfatRootChainLoops", true,
                    [](const Patcher& p) { p.Put32(p.ExfatFatEntry(p.Get32(96)), p.Get32(96)); }, nullptr, K::Damaged,
                    "loops"},
        HostileCase{"ExfatBootChecksum", true, [](const Patcher& p) { p.Put(200, "\x55"); }, nullptr, K::Damaged,
                    "checksum"},
        HostileCase{"ExfatTruncated", true,
                    [](const Patcher& p) { ASSERT_EQ(::truncate(p.Image().c_str(), 4 << 20), 0); }, nullptr,
                    K::Refused, "cut short"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.Label); });

} // namespace
