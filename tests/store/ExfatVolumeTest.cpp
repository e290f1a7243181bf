// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of exFAT metadata on images made by mkfs.exfat and filled through exfat-fuse on a
// loop device (root only), against a separate raw read of the boot sector, the FAT and the
// stream extension entries written here from the file system's layout.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DriveFolder.h"
#include "DriveSurvey.h"
#include "FragmentFix.h"
#include "DriveKind.h"
#include "GameCheck.h"
#include "GameFiles.h"
#include "PartFiles.h"
#include "UniqueFd.h"
#include "Volume.h"
#include "VolumeImages.h"

namespace {

// Checks the exFAT reader, the drive check and the fragment fix against RawExfat, a second small
// parser working on the bytes of the image. The fixture formats a fresh 16 MiB image, tests fill
// it through a mount, and it is read only after the unmount. RawExfat copies the image when it is
// built, so it has to be built after the last write. At32, which it uses for its fields, joins
// four bytes with the lowest first and goes through an unsigned byte, since a plain char of 0x80
// or more could turn negative.
std::uint32_t At32(const std::string& b, std::size_t i)
{
    return static_cast<std::uint8_t>(b[i]) | static_cast<std::uint8_t>(b[i + 1]) << 8 |
           static_cast<std::uint8_t>(b[i + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[i + 3])) << 24;
}

// Just enough of exFAT to find a file's clusters: boot sector fields, the FAT, the entries.
class RawExfat {
public:
    // Loads the whole image and turns the boot sector's fields into byte offsets. The two size
    // fields are powers of two: shifts of 9 and 3 give sectors of 512 bytes and clusters of 1 <<
    // 12 = 4096. The FAT and the cluster heap are given in sectors, and are widened to 64 bits
    // before the shift so that large offsets are not cut off.
    explicit RawExfat(const std::string& image) : Image_(ReadBytes(image))
    {
        const std::uint64_t sectorShift = static_cast<std::uint8_t>(Image_[108]);
        ClusterBytes_ = std::uint64_t{1} << (sectorShift + static_cast<std::uint8_t>(Image_[109]));
        Fat_ = std::uint64_t{At32(Image_, 80)} << sectorShift;
        Heap_ = std::uint64_t{At32(Image_, 88)} << sectorShift;
        Root_ = At32(Image_, 96);
    }

    // {first cluster, clusters} of the file at the path, adjacent clusters together.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Runs(const std::string& path) const
    {
        // The walk starts at the root, which has no stream entry to give a length or a flag; its
        // clusters therefore come from the FAT.
        std::uint32_t cluster = Root_;
        bool contiguous = false;
        std::uint64_t length = 0;
        std::string rest = path;
        // Each round takes one name off the front of the path: "DVD/a.iso" looks for "DVD" in the
        // root, then for "a.iso" in the folder just found. At the last name find gives npos, and
        // substr then takes all that is left.
        while (!rest.empty()) {
            const std::string name = rest.substr(0, rest.find('/'));
            rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
            const std::string folder = Bytes(cluster, contiguous, length);
            bool found = false;
            // Entries are 32 bytes each, and only the stream extension (0xC0) is looked at, since
            // it carries the place and length of the file and the name entries follow it directly.
            // Names are compared with their case, unlike in the reader under test.
            for (std::size_t e = 0; e + 32 <= folder.size() && !found; e += 32) {
                if (static_cast<std::uint8_t>(folder[e]) != 0xC0)
                    continue;
                std::string entryName;  // ASCII names: every other byte of the 0xC1 entries
                // A name entry holds 15 characters, so "SLUS_209.46.A Long Game Name.iso" with its
                // 32 takes three entries. Zero characters are the padding of the last one.
                for (std::size_t n = e + 32; n < folder.size() && static_cast<std::uint8_t>(folder[n]) == 0xC1; n += 32)
                    for (std::size_t c = 0; c < 15; ++c)
                        if (folder[n + 2 + 2 * c] != 0)
                            entryName += folder[n + 2 + 2 * c];
                if (entryName != name)
                    continue;
                found = true;
                // This flag says that the clusters lie one after the other and that the FAT holds
                // no valid chain for them, so following the FAT would give wrong clusters.
                contiguous = static_cast<std::uint8_t>(folder[e + 1]) & 2;
                cluster = At32(folder, e + 20);
                // Only the low four bytes of the eight-byte length are read, which is enough for
                // files in a 16 MiB image.
                length = At32(folder, e + 24);
            }
            // A path that is not found gives an empty list instead of an error.
            if (!found)
                return {};
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        // Clusters 5, 6, 9 become {5, 2} and {9, 1}: a cluster extends the last run only when it
        // comes right after its end. This is the form that ClusterPairs gives the reader's runs.
        for (const std::uint32_t c : Clusters(cluster, contiguous, length)) {
            if (!runs.empty() && runs.back().first + runs.back().second == c)
                ++runs.back().second;
            else
                runs.emplace_back(c, 1);
        }
        return runs;
    }

    // Where in the image the root folder's stream entry of `name` lies, and the bitmap's; the
    // root of these small images is one cluster.
    std::uint64_t RootEntry(std::uint8_t type, const std::string& name) const
    {
        // The heap's first cluster has the number 2, hence the subtraction wherever a cluster is
        // turned into an offset.
        const std::uint64_t root = Heap_ + (Root_ - 2) * ClusterBytes_;
        for (std::uint64_t e = root; e < root + ClusterBytes_; e += 32) {
            if (static_cast<std::uint8_t>(Image_[e]) != type)
                continue;
            std::string entryName;
            // Only stream entries are followed by a name. For another type, such as the bitmap's
            // 0x81, entryName stays empty, so the caller must pass "". One name entry is read, so
            // names here can have at most 15 characters.
            for (std::size_t c = 0; type == 0xC0 && c < 15; ++c)
                if (Image_[e + 32 + 2 + 2 * c] != 0)
                    entryName += Image_[e + 32 + 2 + 2 * c];
            if (entryName == name)
                return e;
        }
        // 0 can stand for "not found" because offset 0 is the boot sector and never a folder
        // entry.
        return 0;
    }
    std::uint64_t ClusterOffset(std::uint32_t cluster) const { return Heap_ + (cluster - 2) * ClusterBytes_; }

private:
    // Gives the cluster numbers in file order. A contiguous file is counted out from its first
    // cluster, with the length rounded up: 50000 bytes take 13 clusters of 4096. Otherwise the FAT
    // is followed and the length is not used; the walk stops at a number below 2 or from
    // 0xFFFFFFF7 up, and the cap of 100000 ends it if a chain loops.
    std::vector<std::uint32_t> Clusters(std::uint32_t first, bool contiguous, std::uint64_t length) const
    {
        std::vector<std::uint32_t> clusters;
        const std::uint64_t count = (length + ClusterBytes_ - 1) / ClusterBytes_;
        if (contiguous) {
            for (std::uint64_t i = 0; i < count; ++i)
                clusters.push_back(static_cast<std::uint32_t>(first + i));
            return clusters;
        }
        // The root folder (length 0 here) runs to the end of its chain.
        for (std::uint32_t c = first; c >= 2 && c < 0xFFFFFFF7 && clusters.size() < 100000; c = At32(Image_, Fat_ + 4 * c))
            clusters.push_back(c);
        return clusters;
    }
    // Returns whole clusters, so the bytes can run past the given length.
    std::string Bytes(std::uint32_t first, bool contiguous, std::uint64_t length) const
    {
        std::string bytes;
        for (const std::uint32_t c : Clusters(first, contiguous, length))
            bytes += Image_.substr(Heap_ + (c - 2) * ClusterBytes_, ClusterBytes_);
        return bytes;
    }

    std::string Image_;
    std::uint64_t ClusterBytes_ = 0, Fat_ = 0, Heap_ = 0;
    std::uint32_t Root_ = 0;
};

class ExfatImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingTools({"mkfs.exfat"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        // The cluster size is fixed at 4 KiB because the tests count on it: file sizes are chosen
        // by how many clusters they fill.
        ASSERT_EQ(Shell("truncate -s 16M " + Image + " && mkfs.exfat -c 4K " + Image).Status, 0);
    }

    // The descriptor is kept in the fixture and not in a local, so that it stays open while the
    // returned volume is in use. A failed open is reported here and gives null, which callers must
    // check before they use the volume.
    std::unique_ptr<Volume> Open()
    {
        Fd = UniqueFd(::open(Image.c_str(), O_RDONLY | O_CLOEXEC));
        VolumeResult<DeviceWindow> whole = DeviceWindow::Whole(Fd.Get());
        EXPECT_TRUE(whole.Ok());
        VolumeResult<std::unique_ptr<Volume>> opened = OpenVolume(whole.Value());
        EXPECT_TRUE(opened.Ok()) << opened.Error().Reason;
        return opened.Ok() ? opened.Take() : nullptr;
    }

    // Runs `commands` with the image mounted at $M through exfat-fuse on a loop device.
    void Mounted(const std::string& commands)
    {
        const std::string mount = Dir.File("drive");
        // The trap unmounts and frees the loop device even when a command fails under "set -e";
        // its own umount may fail because the normal path has already unmounted. The commands run
        // before sync and umount, so the image file holds their writes once this returns.
        const ShellResult run = Shell("set -e; mkdir -p " + mount + "; L=$(losetup -f --show " + Image +
                                      "); trap 'umount " + mount + " 2>/dev/null || true; losetup -d $L' EXIT; "
                                      "mount.exfat-fuse -o nonempty $L " + mount + " >/dev/null; M=" + mount + "; " +
                                      commands + "; sync; umount " + mount);
        ASSERT_EQ(run.Status, 0) << run.Output;
    }

    // Must stay declared above Image, whose initialiser calls it; members are built in the order
    // of declaration.
    TempDir Dir;
    std::string Image = Dir.File("exfat.img");
    UniqueFd Fd;
};

// Sixteen small files, every other one removed: the free space begins with holes.
std::string HolesCommands()
{
    // 12000 bytes take three clusters, so with the files laid one after another, removing the even
    // ones leaves eight holes of three clusters. A part of 50000 bytes needs 13 clusters and fits
    // in none of them.
    std::string fill;
    for (int i = 0; i < 16; ++i)
        fill += "head -c 12000 /dev/zero > $M/FILL" + std::to_string(i) + "; ";
    for (int i = 0; i < 16; i += 2)
        fill += "rm $M/FILL" + std::to_string(i) + "; ";
    // The closing "true" is needed because Mounted appends "; sync": after the trailing "; " of
    // the last rm, the shell would meet an empty command and report a syntax error.
    return fill + "true";
}

// Drops the byte offsets and lengths so that the reader's runs can be compared directly with those
// of RawExfat.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ClusterPairs(const std::vector<ClusterRun>& runs)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const ClusterRun& run : runs)
        pairs.emplace_back(run.FirstCluster, run.Clusters);
    return pairs;
}

} // namespace

TEST_F(ExfatImage, TellsTheVolumesFactsAndListsAnEmptyRoot)
{
    const std::unique_ptr<Volume> fs = Open();
    ASSERT_TRUE(fs);
    const std::string boot = ReadBytes(Image).substr(0, 512);
    EXPECT_EQ(fs->Info().Kind, FileSystemKind::ExFat);
    EXPECT_EQ(FileSystemName(fs->Info().Kind), "exFAT");
    EXPECT_EQ(fs->Info().SectorSize, 512u);
    EXPECT_EQ(fs->Info().ClusterSize, 4096u);
    // The expected serial number is taken from the raw boot sector, as mkfs.exfat picks a new one
    // for each image.
    EXPECT_EQ(fs->Info().VolumeId, At32(boot, 100));
    EXPECT_EQ(fs->Info().Size, 16u << 20);
    EXPECT_EQ(fs->Info().BackupBootMatches, true);
    // A freshly formatted root already holds entries for the allocation bitmap and the up-case
    // table; they are not files and must not be listed.
    VolumeResult<std::vector<VolumeEntry>> root = fs->List("");
    ASSERT_TRUE(root.Ok()) << root.Error().Reason;
    EXPECT_TRUE(root.Value().empty());
}

TEST_F(ExfatImage, RunsOfEveryFileAreTheRawReadsAndHoldItsBytes)
{
    const std::string why = WhyNoLoopMounts();
    if (!why.empty())
        GTEST_SKIP() << why;
    std::vector<std::pair<std::string, std::string>> files;
    std::string fill = "mkdir $M/DVD";
    // Each file fills three clusters, and removing the even ones below leaves gaps between the odd
    // ones, which are kept for checking. The pattern depends on the name, so that one file's
    // clusters taken for another's can show up.
    for (int i = 0; i < 20; ++i) {
        const std::string name = "FILL" + std::to_string(i) + ".BIN";
        WriteBytes(Dir.File(name), Pattern(name, 10000));
        fill += "; cp " + Dir.File(name) + " $M/" + name;
        if (i % 2 == 1)
            files.emplace_back(name, Pattern(name, 10000));
    }
    for (int i = 0; i < 20; i += 2)
        fill += "; rm $M/FILL" + std::to_string(i) + ".BIN";
    Mounted(fill);
    // These are written after the holes exist. The first needs 22 clusters, so if it filled holes
    // of three it would end up in eight runs. One lies in a subfolder and has spaces in its name,
    // hence the quotes in the cp command.
    const std::vector<std::pair<std::string, std::size_t>> later{
        {"DVD/SLUS_209.46.A Long Game Name.iso", 90000}, {"ul.1A2B3C4D.SLUS_209.46.00", 30000}, {"ul.cfg", 64}};
    for (const auto& [name, size] : later) {
        WriteBytes(Dir.File("source"), Pattern(name, size));
        Mounted("cp " + Dir.File("source") + " \"$M/" + name + "\"");
        files.emplace_back(name, Pattern(name, size));
    }
    const std::unique_ptr<Volume> fs = Open();
    ASSERT_TRUE(fs);
    const RawExfat raw(Image);
    std::size_t mostRuns = 0;
    bool sawNoFatChain = false;
    // Each file is checked in two ways: its cluster numbers against the raw read, and the bytes at
    // its device offsets against what was written. The second catches a wrong offset even where
    // the cluster numbers agree.
    for (const auto& [path, bytes] : files) {
        SCOPED_TRACE(path);
        VolumeResult<VolumeEntry> found = fs->Find(path);
        ASSERT_TRUE(found.Ok()) << found.Error().Reason;
        EXPECT_EQ(found.Value().Size, bytes.size());
        EXPECT_EQ(ClusterPairs(found.Value().Runs), raw.Runs(path));
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
        for (const ClusterRun& run : found.Value().Runs)
            pieces.emplace_back(run.DeviceOffset, run.Length);
        EXPECT_EQ(BytesOfRuns(Image, pieces, bytes.size()), bytes);
        mostRuns = std::max(mostRuns, found.Value().Runs.size());
        sawNoFatChain = sawNoFatChain || found.Value().NoFatChain;
    }
    // Without this, the test could pass on a drive where every file happened to lie in one piece
    // and the joining of runs was hardly tried.
    EXPECT_GE(mostRuns, 5u) << "the drive was meant to be fragmented";
    EXPECT_TRUE(sawNoFatChain) << "exfat-fuse writes a file in one piece without a chain";
    // The lookup ignores case in both the folder and the file, but the entry returned keeps the
    // name as stored.
    VolumeResult<VolumeEntry> caseless = fs->Find("dvd/SLUS_209.46.a long game name.ISO");
    ASSERT_TRUE(caseless.Ok()) << caseless.Error().Reason;
    EXPECT_EQ(caseless.Value().Name, "SLUS_209.46.A Long Game Name.iso");
}

TEST_F(ExfatImage, ClustersOutsideTheHeapOrMarkedFreeAreDamage)
{
    const std::string why = WhyNoLoopMounts();
    if (!why.empty())
        GTEST_SKIP() << why;
    WriteBytes(Dir.File("a"), Pattern("a", 20000));
    Mounted("cp " + Dir.File("a") + " $M/A.BIN; cp " + Dir.File("a") + " $M/B.BIN");
    const std::string clean = ReadBytes(Image);
    const RawExfat raw(Image);
    const std::uint64_t a = raw.RootEntry(0xC0, "A.BIN");
    ASSERT_NE(a, 0u);
    // The first damage relies on this: without a chain, the length alone decides which clusters
    // belong to the file, so a longer length is enough to leave the heap.
    ASSERT_TRUE(static_cast<std::uint8_t>(clean[a + 1]) & 2) << "written in one piece, without a chain";
    {
        // A's length grows past the volume; the set's checksum is made right again.
        std::string damaged = clean;
        // Sets both the valid length (from byte 8) and the data length (from byte 24) to
        // 0x40000000, which is 1 GiB in a 16 MiB volume. They are kept equal so that the two
        // fields do not contradict each other.
        for (int i = 0; i < 8; ++i)
            damaged[a + 8 + i] = damaged[a + 24 + i] = i == 3 ? '\x40' : '\0';
        // The set begins one entry earlier, with the file entry, whose second byte counts the
        // entries that follow it. For A.BIN these are the stream and one name, so the sum runs
        // over 3 x 32 = 96 bytes.
        const std::uint64_t set = a - 32;
        std::uint16_t sum = 0;
        // The sum is rotated right by one bit before each byte is added. Bytes 2 and 3 are left
        // out because they hold the checksum itself. With a stale checksum the set would be
        // damaged in a second way, and the error could be about that instead of the clusters.
        for (std::size_t i = 0; i < 32u * (1 + static_cast<std::uint8_t>(damaged[set + 1])); ++i)
            if (i != 2 && i != 3)
                sum = static_cast<std::uint16_t>(((sum & 1) ? 0x8000 : 0) + (sum >> 1) +
                                                 static_cast<std::uint8_t>(damaged[set + i]));
        damaged[set + 2] = static_cast<char>(sum);
        damaged[set + 3] = static_cast<char>(sum >> 8);
        WriteBytes(Image, damaged);
        const std::unique_ptr<Volume> fs = Open();
        ASSERT_TRUE(fs);
        VolumeResult<VolumeEntry> found = fs->Find("A.BIN");
        ASSERT_FALSE(found.Ok());
        EXPECT_EQ(found.Error().What, VolumeError::Kind::Damaged);
        EXPECT_NE(found.Error().Reason.find("outside the volume's clusters"), std::string::npos) << found.Error().Reason;
        EXPECT_TRUE(fs->Find("B.BIN").Ok()) << "the other file is still read";
    }
    {
        // B's first cluster marked free in the allocation bitmap.
        std::string damaged = clean;
        const std::uint32_t b = At32(clean, raw.RootEntry(0xC0, "B.BIN") + 20);
        // The bitmap's own entry also keeps its first cluster at byte 20.
        const std::uint64_t bitmap = raw.ClusterOffset(At32(clean, raw.RootEntry(0x81, "") + 20));
        // Bit 0 of the bitmap stands for cluster 2. Cluster 13, for example, is number 11 from
        // there: byte 1, bit 3.
        damaged[bitmap + (b - 2) / 8] = static_cast<char>(damaged[bitmap + (b - 2) / 8] & ~(1 << ((b - 2) % 8)));
        WriteBytes(Image, damaged);
        const std::unique_ptr<Volume> fs = Open();
        ASSERT_TRUE(fs);
        VolumeResult<VolumeEntry> found = fs->Find("B.BIN");
        ASSERT_FALSE(found.Ok());
        // The error must name the very cluster whose bit was cleared.
        EXPECT_EQ(found.Error().Cluster, b);
        EXPECT_NE(found.Error().Reason.find("marked free in the allocation bitmap"), std::string::npos)
            << found.Error().Reason;
    }
}

// The drive check on an exfat-fuse mount: the device is the mount's source (the loop device,
// found without being named), and each part's runs are those the raw read of the image gives.
TEST_F(ExfatImage, TheCheckFindsTheDeviceAndGivesThePartsRunsAsTheRawRead)
{
    const std::string why = WhyNoLoopMounts();
    if (!why.empty())
        GTEST_SKIP() << why;
    Mounted(HolesCommands());
    const GameEntry game = EntryOf("Exfat Game", "ul.SLUS_209.46", 1, MediaDVD);
    const std::string mount = Dir.File("drive");
    // The drive is mounted by hand here, because the check runs in this process while the drive is
    // in use, and Mounted would have unmounted it on return.
    const ShellResult loop = Shell("losetup -f --show " + Image);
    ASSERT_EQ(loop.Status, 0) << loop.Output;
    // losetup prints the device path with a line break, which must not get into the commands below
    // or the comparison with the survey.
    const std::string device = loop.Output.substr(0, loop.Output.find('\n'));
    ASSERT_EQ(Shell("mount.exfat-fuse -o nonempty " + device + " " + mount + " >/dev/null").Status, 0);
    WriteBytes(mount + "/ul.cfg", RecordBytes({game}));
    WriteBytes(mount + "/" + PartNameOf(game, 0), Pattern("part", 50000));
    DriveSurvey survey;
    GameCheck check;
    {
        // The inner scope closes the folder objects before the unmount, which a descriptor still
        // open on the drive would block. survey and check are declared outside it because their
        // results are compared later.
        const DriveFolder folder(wxString::FromUTF8(mount));
        survey = SurveyDrive(folder);
        PartFolder parts(wxString::FromUTF8(mount));
        check = CheckGame(folder, parts, game, ExpectedPartNames({game}), DriveKindOf(folder.Fd()),
                          survey.Reader.get());
    }
    // The reader is part of survey and so outlives the scope; it has to be let go before the loop
    // device is detached.
    survey.Reader.reset();
    Shell("umount " + mount + "; losetup -d " + device);
    // The results are checked only after the unmount, so a failed check cannot leave the drive
    // mounted.
    EXPECT_EQ(survey.Device, device);
    EXPECT_EQ(survey.FileSystem, "exFAT");
    EXPECT_EQ(survey.PartitionTable, std::string("none"));
    EXPECT_EQ(survey.ClusterBytes, 4096u);
    EXPECT_TRUE(survey.Unread.empty()) << survey.Unread;
    // Read after the unmount, when the part's clusters and entries have reached the image.
    const auto raw = RawExfat(Image).Runs(PartNameOf(game, 0));
    EXPECT_GT(raw.size(), 1u) << "the drive was meant to be fragmented";
    ASSERT_EQ(check.Files.size(), 1u);
    ASSERT_TRUE(check.Files[0].Layout.has_value());
    EXPECT_EQ(check.Files[0].Layout->Runs, raw.size());
    // The game has a single part, so its total of pieces equals the runs of that one file.
    EXPECT_EQ(check.Pieces, raw.size());
    EXPECT_EQ(check.Layout, LayoutJudgement::Judged);
}

// The fix on an exfat-fuse mount, whose device the system tells: the fragmented part is
// rewritten into fewer pieces (the raw read of the image agrees) and holds its bytes.
TEST_F(ExfatImage, TheFixRewritesAFragmentedPartIntoFewerPieces)
{
    const std::string why = WhyNoLoopMounts();
    if (!why.empty())
        GTEST_SKIP() << why;
    Mounted(HolesCommands());
    const GameEntry game = EntryOf("Exfat Game", "ul.SLUS_209.46", 1, MediaDVD);
    const std::string part = PartNameOf(game, 0);
    const std::string bytes = Pattern("part", 50000);
    const std::string mount = Dir.File("drive");
    const ShellResult loop = Shell("losetup -f --show " + Image);
    ASSERT_EQ(loop.Status, 0) << loop.Output;
    const std::string device = loop.Output.substr(0, loop.Output.find('\n'));
    ASSERT_EQ(Shell("mount.exfat-fuse -o nonempty " + device + " " + mount + " >/dev/null").Status, 0);
    WriteBytes(mount + "/ul.cfg", RecordBytes({game}));
    WriteBytes(mount + "/" + part, bytes);
    FragmentFix fix;
    {
        // The folder must be gone before the umount below, while fix keeps the outcome for the
        // checks.
        const DriveFolder folder(wxString::FromUTF8(mount));
        fix = FixFragments(folder, std::nullopt, FolderLockWait{});
    }
    // Read through the mount, as a user of the drive would see the rewritten part, and so before
    // the unmount.
    const std::string after = ReadBytes(mount + "/" + part);
    Shell("umount " + mount + "; losetup -d " + device);
    EXPECT_TRUE(fix.Refusal.empty()) << fix.Refusal;
    ASSERT_EQ(fix.Files.size(), 1u) << FragmentFixText(fix);
    EXPECT_TRUE(fix.Files[0].Replaced) << FragmentFixText(fix);
    EXPECT_GT(fix.Files[0].Before, 1u);
    ASSERT_TRUE(fix.Files[0].After.has_value());
    // The test asks for fewer pieces, not for exactly one; the raw read then confirms the reported
    // count.
    EXPECT_LT(*fix.Files[0].After, fix.Files[0].Before);
    EXPECT_EQ(RawExfat(Image).Runs(part).size(), *fix.Files[0].After);
    EXPECT_EQ(after, bytes);
}
