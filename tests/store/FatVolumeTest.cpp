// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of FAT32 metadata against mtools on real images made by mkfs.fat: a drive filled,
// freed every other file and filled again, so that the later files lie in many runs.
#include <fcntl.h>
#include <unistd.h>
#include <functional>

#include <ostream>

#include <gtest/gtest.h>

#include "UniqueFd.h"
#include "Volume.h"
#include "VolumeImages.h"
#include "VolumeNames.h"

namespace {

// Builds a FAT32 image with mkfs.fat and mtools, opens it as a Volume, and holds its lookups,
// listings and cluster runs against mshowfat's output and the bytes copied in. SetUp fragments the
// free space before it copies the game files, and Files keeps the path and contents expected for
// what is still on the image. The volume is opened last, over a descriptor the fixture owns, and
// the tests then query it through Fs. One test also changes the image beneath the open volume, and
// the name rules at the end are tested without an image.
struct WrittenFile {
    std::string Path;
    std::string Bytes;
};

class FragmentedFat32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything is created, so a machine without these tools reports the tests
        // as skipped instead of failed.
        const std::string missing = MissingTools({"mkfs.fat", "mcopy", "mdel", "mmd", "mshowfat"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        // One sector per cluster gives nearly 81920 clusters on 40 MiB, above the 65525 that FAT32
        // needs, and keeps files in many small pieces. The volume id is fixed because a test reads
        // it back.
        ASSERT_EQ(Shell("truncate -s 40M " + Image + " && mkfs.fat -F 32 -S 512 -s 1 -i 1234ABCD " + Image).Status, 0);
        for (int i = 0; i < 24; ++i)
            Copy("FILL" + std::to_string(i) + ".BIN", Pattern("fill", 3000));
        ASSERT_EQ(Shell("mmd -i " + Image + " ::/DVD").Status, 0);
        // A 3000-byte file takes 6 clusters of 512, so removing the 12 even-numbered files leaves
        // 72 free clusters in holes fenced off by the odd-numbered ones. Files must lose the same
        // entries, since the tests expect everything in it to be found.
        for (int i = 0; i < 24; i += 2) {
            const std::string name = "FILL" + std::to_string(i) + ".BIN";
            ASSERT_EQ(Shell("mdel -i " + Image + " ::/" + name).Status, 0);
            Files.erase(std::find_if(Files.begin(), Files.end(), [&](const WrittenFile& f) { return f.Path == name; }));
        }
        // mtools allocates from the FSInfo sector's hint of the next free cluster: pointed back at
        // cluster 2, it fills the holes first.
        ASSERT_EQ(Shell("printf '\\002\\000\\000\\000' | dd of=" + Image +
                        " bs=1 seek=1004 conv=notrunc status=none").Status, 0);
        // Needs 79 clusters while the holes offer 72, so with the holes filled first it runs
        // through them and on into the free space behind. This is the file that gives the run test
        // its long run list.
        Copy("DVD/SLUS_209.46.A Long Game Name.iso", Pattern("game", 40000));
        Copy("ul.1A2B3C4D.SLUS_209.46.00", Pattern("part", 9000));
        Copy("ul.cfg", Pattern("list", 64));
        Copy("Caf\xc3\xa9.iso", Pattern("latin", 700));
        // A file without contents owns no cluster, which makes it the case of an empty run list.
        Copy("EMPTY", "");
        // Opened after the last mcopy, so the reader starts from finished tables and folders.
        Fd = UniqueFd(::open(Image.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(Fd.IsOpen());
        VolumeResult<DeviceWindow> whole = DeviceWindow::Whole(Fd.Get());
        ASSERT_TRUE(whole.Ok());
        VolumeResult<std::unique_ptr<Volume>> opened = OpenVolume(whole.Value());
        ASSERT_TRUE(opened.Ok()) << opened.Error().Reason;
        Fs = opened.Take();
    }

    // The same source file is overwritten for each copy. The target is quoted for the shell
    // because one name contains spaces. A failed mcopy leaves the function before the push_back,
    // so Files lists copies that succeeded.
    void Copy(const std::string& path, const std::string& bytes)
    {
        const std::string source = Dir.File("source");
        WriteBytes(source, bytes);
        ASSERT_EQ(Shell("mcopy -i " + Image + " " + source + " '::/" + path + "'").Status, 0) << path;
        Files.push_back({path, bytes});
    }

    // The order of these members matters: Image is built from Dir, and destruction runs backwards,
    // so the volume goes before the descriptor it was opened on, and that before the folder with
    // the image.
    TempDir Dir;
    std::string Image = Dir.File("fat32.img");
    std::vector<WrittenFile> Files;
    UniqueFd Fd;
    std::unique_ptr<Volume> Fs;
};

// Reduces runs to first cluster and cluster count, the form in which MshowfatRuns gives its
// answer.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ClusterPairs(const std::vector<ClusterRun>& runs)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const ClusterRun& run : runs)
        pairs.emplace_back(run.FirstCluster, run.Clusters);
    return pairs;
}

// Keeps the byte offset and length on the device, so that the image can be read without going
// through the volume.
std::vector<std::pair<std::uint64_t, std::uint64_t>> DevicePieces(const std::vector<ClusterRun>& runs)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    for (const ClusterRun& run : runs)
        pieces.emplace_back(run.DeviceOffset, run.Length);
    return pieces;
}

} // namespace

TEST_F(FragmentedFat32, TellsTheVolumesFacts)
{
    const VolumeInfo& info = Fs->Info();
    EXPECT_EQ(info.Kind, FileSystemKind::Fat32);
    EXPECT_EQ(FileSystemName(info.Kind), "FAT32");
    EXPECT_EQ(info.SectorSize, 512u);
    EXPECT_EQ(info.ClusterSize, 512u);
    EXPECT_EQ(info.VolumeId, 0x1234ABCDu);
    EXPECT_EQ(info.Size, 40u << 20);
    // SetUp's dd changes bytes 1004 to 1007, past the boot sector's 0 to 511, so the backup that
    // mkfs.fat wrote still agrees.
    EXPECT_EQ(info.BackupBootMatches, true);
}

TEST_F(FragmentedFat32, RunsOfEveryFileAreMshowfatsAndHoldItsBytes)
{
    std::size_t mostRuns = 0;
    for (const WrittenFile& file : Files) {
        SCOPED_TRACE(file.Path);
        VolumeResult<VolumeEntry> found = Fs->Find(file.Path);
        ASSERT_TRUE(found.Ok()) << found.Error().Reason;
        EXPECT_EQ(found.Value().Size, file.Bytes.size());
        // Without clusters there is no run for mshowfat to report; size and contents are still
        // compared.
        if (!file.Bytes.empty()) {
            EXPECT_EQ(ClusterPairs(found.Value().Runs), MshowfatRuns(Image, file.Path));
        }
        // Checks the device offsets independently of the cluster numbers. The size is passed
        // because clusters are whole: the 40000-byte file occupies 40448 bytes, and the last 448
        // are not its own.
        EXPECT_EQ(BytesOfRuns(Image, DevicePieces(found.Value().Runs), file.Bytes.size()), file.Bytes);
        mostRuns = std::max(mostRuns, found.Value().Runs.size());
    }
    // Guards the fixture itself: if the files lay in one piece, the comparisons above would pass
    // without testing how runs are followed.
    EXPECT_GE(mostRuns, 10u) << "the drive was meant to be fragmented";
}

TEST_F(FragmentedFat32, ListsFoldersByTheirLongNames)
{
    VolumeResult<std::vector<VolumeEntry>> root = Fs->List("");
    ASSERT_TRUE(root.Ok()) << root.Error().Reason;
    std::vector<std::string> names;
    for (const VolumeEntry& entry : root.Value())
        names.push_back(entry.Name + (entry.IsFolder ? "/" : ""));
    // Folder order depends on which entries were reused, so names are compared in byte order:
    // capitals before small letters, and FILL1.BIN before FILL11.BIN because '.' is below '1'.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected{"Caf\xc3\xa9.iso", "DVD/", "EMPTY", "FILL1.BIN", "FILL11.BIN",
                                            "FILL13.BIN", "FILL15.BIN", "FILL17.BIN", "FILL19.BIN", "FILL21.BIN",
                                            "FILL23.BIN", "FILL3.BIN", "FILL5.BIN", "FILL7.BIN", "FILL9.BIN",
                                            "ul.1A2B3C4D.SLUS_209.46.00", "ul.cfg"};
    EXPECT_EQ(names, expected);
}

struct LookupCase {
    const char* Asked;
    const char* Found;  // "" when the lookup must fail
    VolumeError::Kind Error;
};

static void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << '"' << c.Asked << '"';
}

class FatLookups : public FragmentedFat32, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FatLookups, CompareNamesAsFatDoes)
{
    const LookupCase c = GetParam();
    VolumeResult<VolumeEntry> found = Fs->Find(c.Asked);
    // Error is looked at just for rows with an empty Found; the others leave it value-initialised.
    if (*c.Found) {
        ASSERT_TRUE(found.Ok()) << found.Error().Reason;
        EXPECT_EQ(found.Value().Name, c.Found);
    } else {
        ASSERT_FALSE(found.Ok());
        EXPECT_EQ(found.Error().What, c.Error) << found.Error().Reason;
    }
}

// The rows cover letter case in ASCII and Latin-1, surplus slashes, a file deleted in SetUp, and a
// path that tries to descend through a file.
INSTANTIATE_TEST_SUITE_P(Store, FatLookups,
                         ::testing::Values(LookupCase{"UL.CFG", "ul.cfg", {}},
                                           LookupCase{"dvd/slus_209.46.a long game name.ISO",
                                                      "SLUS_209.46.A Long Game Name.iso", {}},
                                           LookupCase{"/DVD//", "DVD", {}},
                                           LookupCase{"CAF\xc3\x89.ISO", "Caf\xc3\xa9.iso", {}},
                                           LookupCase{"ul.1a2b3c4d.slus_209.46.00", "ul.1A2B3C4D.SLUS_209.46.00", {}},
                                           LookupCase{"fill1.bin", "FILL1.BIN", {}},
                                           LookupCase{"FILL0.BIN", "", VolumeError::Kind::NotFound},
                                           LookupCase{"ul.cfg/x", "", VolumeError::Kind::NotAFolder}));

TEST_F(FragmentedFat32, FindsAFileByItsShortNameToo)
{
    VolumeResult<std::vector<VolumeEntry>> dvd = Fs->List("DVD");
    ASSERT_TRUE(dvd.Ok());
    // A FAT subfolder also stores "." and ".." entries; a size of 1 shows that the listing leaves
    // them out.
    ASSERT_EQ(dvd.Value().size(), 1u);
    const std::string shortName = dvd.Value()[0].ShortName;
    // mtools makes it from the long name: eight characters, a tilde and a number.
    EXPECT_NE(shortName.find('~'), std::string::npos) << shortName;
    VolumeResult<VolumeEntry> found = Fs->Find("DVD/" + shortName);
    ASSERT_TRUE(found.Ok()) << found.Error().Reason;
    // The short name serves for the lookup, but the entry found still carries the long one.
    EXPECT_EQ(found.Value().Name, "SLUS_209.46.A Long Game Name.iso");
}

TEST_F(FragmentedFat32, ALongNameWhoseChecksumIsWrongGivesWayToTheShortName)
{
    // The slots of DVD's one file come first in DVD's folder; the checksum is byte 13 of each.
    const std::uint32_t dvd = MshowfatRuns(Image, "DVD").at(0).first;
    const std::string boot = ReadBytes(Image).substr(0, 512);
    // Reads a little-endian number from the boot sector, highest byte first: 20 00 becomes 0x0020,
    // or 32. The cast to an unsigned byte keeps values above 0x7F from being sign-extended into
    // the higher bits.
    auto le = [&](int at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(boot[at + i]);
        return v;
    };
    // Reserved sectors, then two FATs, then the data area, whose first cluster is number 2. One
    // factor of 512 suffices because sector and cluster are the same size. With 32 reserved
    // sectors, FATs of 600 and cluster 3, the folder is at (32 + 1200 + 1) * 512 = 631296.
    const std::uint64_t folder = (std::uint64_t{le(14, 2)} + 2 * std::uint64_t{le(36, 4)} + (dvd - 2)) * 512;
    const std::string entries = ReadBytes(Image).substr(folder, 512);
    std::uint64_t slot = 0;
    // Entries are 32 bytes long, and an attribute byte of 0x0F at offset 11 marks a slot of a long
    // name.
    while (slot < 512 && entries[slot + 11] != 0x0F)
        slot += 32;
    ASSERT_LT(slot, 512u);
    const std::string shortName = Fs->List("DVD").Value().at(0).ShortName;
    const int fd = ::open(Image.c_str(), O_WRONLY | O_CLOEXEC);
    // XOR with a nonzero value is certain to change the checksum. Just one slot of the name is
    // altered, which must be enough to discard the whole long name.
    const char wrong = static_cast<char>(entries[slot + 13] ^ 0x5A);
    ASSERT_EQ(::pwrite(fd, &wrong, 1, static_cast<off_t>(folder + slot + 13)), 1);
    ::close(fd);
    // The folder was already listed once for shortName, so this also requires the open volume to
    // notice the changed bytes.
    VolumeResult<std::vector<VolumeEntry>> listed = Fs->List("DVD");
    ASSERT_TRUE(listed.Ok()) << listed.Error().Reason;
    ASSERT_EQ(listed.Value().size(), 1u);
    EXPECT_EQ(listed.Value()[0].Name, shortName);
    EXPECT_FALSE(Fs->Find("DVD/SLUS_209.46.A Long Game Name.iso").Ok());
}

TEST(VolumeNames, CompareWithoutCaseInAsciiAndLatin1Only)
{
    EXPECT_TRUE(SameVolumeName("ul.cfg", "UL.CFG"));
    EXPECT_TRUE(SameVolumeName("caf\xc3\xa9", "CAF\xc3\x89"));          // é, É
    // The capital of U+00FF is U+0178, outside Latin-1, so this pair does not follow the usual
    // distance of 0x20.
    EXPECT_TRUE(SameVolumeName("\xc3\xbf", "\xc5\xb8"));                // ÿ, Ÿ
    // These two signs are 0x20 apart just like a letter and its capital, so folding by distance
    // alone would wrongly join them.
    EXPECT_FALSE(SameVolumeName("\xc3\xb7", "\xc3\x97"));               // ÷ and × are no letters
    EXPECT_FALSE(SameVolumeName("\xd0\xb0", "\xd0\x90"));               // Cyrillic: beyond Latin-1
    EXPECT_FALSE(SameVolumeName("ul.cfg", "ul.cfg "));
    // D83D and DE00 form one pair, U+1F600, written as four bytes; the DC00 left without a partner
    // becomes U+FFFD, EF BF BD.
    EXPECT_EQ(Utf16ToUtf8({0x0041, 0xD83D, 0xDE00, 0xDC00}), "A\xf0\x9f\x98\x80\xef\xbf\xbd");
    EXPECT_EQ(PathNames("/DVD//GAME.ISO/"), (std::vector<std::string>{"DVD", "GAME.ISO"}));
}
