// SPDX-License-Identifier: GPL-3.0-or-later
// check's Drive section and every part's runs, read from the drive's own tables: FAT32 images
// made by mkfs.fat, fragmented on purpose and mounted through fusefat, against mshowfat; whole
// disks with an MBR, a GPT or no table (sfdisk; the partition mounted through a loop device at
// its offset); an ext4 loop mount, whose device check finds by itself.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Fat32Image.h"
#include "FaultSupport.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

const char* const ToolPath = "PATH=\"$PATH:/usr/sbin:/sbin\" ";

CommandOutput Sh(const std::string& command)
{
    return RunCapturing(std::string(ToolPath) + command);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(std::size_t size, char fill)
{
    return std::string(size, fill);
}

nlohmann::json CheckJson(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"check"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--json");
    const CliRun run = RunCli(all);
    return nlohmann::json::parse(run.Out, nullptr, false);
}

const GameEntry Small = Record("Small", "ul.SLUS_209.46", 1, MediaDVD);
const GameEntry Large = Record("Large", "ul.SCES_500.01", 1, MediaDVD);

// A FAT32 drive whose free space is only holes: filled through fusefat, every other file
// removed, the next-free hint pointed back at the start, so that the games written then lie in
// many runs.
class FragmentedFusefat : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_FAT32(fat);
        ASSERT_TRUE(fat.Mount());
        for (int i = 0; i < 40; ++i)
            WriteFile(Drive("fill" + std::to_string(i)), Bytes(100000, 'f'));
        for (int i = 0; i < 40; i += 2)
            ASSERT_EQ(::unlink(Drive("fill" + std::to_string(i)).c_str()), 0);
        ASSERT_TRUE(fat.Unmount());
        ASSERT_EQ(Sh("printf '\\002\\000\\000\\000' | dd of=" + ShellQuote(fat.ImagePath()) +
                     " bs=1 seek=1004 conv=notrunc status=none").Status, 0);
        ASSERT_TRUE(fat.Mount());
        WriteFile(Drive("ul.cfg"), RecordBytes({Small, Large}));
        WriteFile(Drive(PartNameOf(Small, 0)), Bytes(250000, 's'));
        WriteFile(Drive(PartNameOf(Large, 0)), Bytes(1500000, 'l'));
    }

    std::string Drive(const std::string& name) const { return fat.MountPoint() + "/" + name; }

    Fat32Image fat{64};
};

TEST_F(FragmentedFusefat, EachPartsRunsAndEachGamesPiecesAreMshowfats)
{
    const nlohmann::json report = CheckJson({fat.MountPoint(), "--device", fat.ImagePath()});
    ASSERT_TRUE(report.is_object());
    const nlohmann::json& drive = report["drive"];
    EXPECT_EQ(drive["partition_table"], "none");
    EXPECT_EQ(drive["file_system"], "FAT32");
    EXPECT_EQ(drive["sector_bytes"], 512);
    EXPECT_TRUE(drive["not_read"].is_null()) << drive;
    ASSERT_TRUE(fat.Unmount());  // mshowfat reads what fusefat has written back
    for (const nlohmann::json& game : report["games"]) {
        const std::string part = game["files"][0]["name"];
        const int runs = fat.ClusterRuns(part);
        EXPECT_GT(runs, 1) << "the drive was to be fragmented: " << part;
        EXPECT_EQ(game["files"][0]["runs"], runs) << part;
        EXPECT_EQ(game["pieces"], runs) << part;
        EXPECT_EQ(game["sound"], runs <= 10) << game;
    }
}

// Memory-card images must be in one piece for the loader's card emulation: the first fills the
// last holes, the second lies beyond them.
TEST_F(FragmentedFusefat, EachMemoryCardMustBeOnePiece)
{
    ASSERT_EQ(::mkdir(Drive("VMC").c_str(), 0755), 0);
    for (const char* card : {"VMC/first.bin", "VMC/second.bin"})
        WriteFile(Drive(card), Bytes(300000, 'c'));
    const CliRun run = RunCli({"check", fat.MountPoint(), "--device", fat.ImagePath(), "--json"});
    EXPECT_EQ(run.Status, 1) << "a card in pieces fails the check";
    const nlohmann::json report = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_TRUE(report.is_object());
    ASSERT_TRUE(fat.Unmount());
    ASSERT_EQ(report["memory_cards"].size(), 2u) << report["memory_cards"];
    for (const nlohmann::json& card : report["memory_cards"]) {
        const std::string name = card["name"];
        const int runs = fat.ClusterRuns("VMC/" + name);
        EXPECT_EQ(card["runs"], runs) << name;
        EXPECT_EQ(card["problem"].is_null(), runs == 1) << card;
    }
    EXPECT_GT(fat.ClusterRuns("VMC/first.bin"), 1);
    EXPECT_EQ(fat.ClusterRuns("VMC/second.bin"), 1);
}

// An image file of DVD/ is one file: its runs are mshowfat's, judged as a part's are. The first
// fills the holes the parts left, the second lies beyond them.
TEST_F(FragmentedFusefat, AnImageFilesRunsAreMshowfatsAndJudgedAsAPartsAre)
{
    const TempDir work;
    ASSERT_EQ(::mkdir(Drive("DVD").c_str(), 0755), 0);
    for (const std::string id : {"SLES_111.11", "SLES_222.22"}) {
        const std::string iso = work.File(id + ".iso");
        ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(id)},
                                       {"DATA.BIN", Bytes(400000, 'd')}}));
        WriteFile(Drive("DVD/" + id + ".Game.iso"), ReadBytes(iso));
    }
    const nlohmann::json report = CheckJson({fat.MountPoint(), "--device", fat.ImagePath()});
    ASSERT_TRUE(report.is_object());
    ASSERT_TRUE(fat.Unmount());
    std::vector<int> seen;
    for (const nlohmann::json& game : report["games"]) {
        if (game["game_layout"] != "iso")
            continue;
        const std::string file = game["file"];
        const int runs = fat.ClusterRuns(file);
        EXPECT_EQ(game["files"][0]["name"], file);
        EXPECT_EQ(game["files"][0]["runs"], runs) << file;
        EXPECT_EQ(game["pieces"], runs) << file;
        EXPECT_EQ(game["sound"], runs <= 10) << game;
        EXPECT_EQ(game["notes"].empty(), runs == 1) << game;
        seen.push_back(runs);
    }
    ASSERT_EQ(seen.size(), 2u) << report["games"];
    EXPECT_GT(seen[0], 1) << "the first image was to fill the holes";
    EXPECT_EQ(seen[1], 1);
}

TEST_F(FragmentedFusefat, TheTextNamesTheWorstGameFirst)
{
    const CliRun run = RunCli({"check", fat.MountPoint(), "--device", fat.ImagePath()});
    const std::size_t heading = run.Out.find("Fragmented games, worst first");
    ASSERT_NE(heading, std::string::npos) << run.Out;
    EXPECT_LT(run.Out.find("\"Large\": ", heading), run.Out.find("\"Small\": ", heading)) << run.Out;
    EXPECT_EQ(run.Out.rfind("Drive:\n", 0), 0u) << run.Out;
}

TEST_F(FragmentedFusefat, WithoutADeviceFusefatsIsAskedFor)
{
    const nlohmann::json report = CheckJson({fat.MountPoint()});
    ASSERT_TRUE(report.is_object());
    const std::string unread = report["drive"]["not_read"];
    EXPECT_NE(unread.find("fusefat does not tell which device or image it reads"), std::string::npos);
    EXPECT_NE(unread.find("--device"), std::string::npos);
    EXPECT_TRUE(report["drive"]["partition_table"].is_null());
    EXPECT_TRUE(report["games"][0]["pieces"].is_null()) << "unknown, never a guess";
}

// The parts' runs as check reads them from the device, by part name.
std::map<std::string, int> RunsByPart(const nlohmann::json& report)
{
    std::map<std::string, int> runs;
    for (const nlohmann::json& game : report["games"])
        runs[game["files"][0]["name"]] = game["files"][0]["runs"].is_number() ? int(game["files"][0]["runs"]) : -1;
    return runs;
}

// The free space left contiguous at the end takes a new copy of the worst game in fewer pieces:
// it replaces the old, the game exports as it was written, and the next check finds it sound.
TEST_F(FragmentedFusefat, FixRewritesAGameIntoFewerPiecesWhereTheFreeSpaceAllows)
{
    const std::string device = fat.ImagePath();
    const std::map<std::string, int> before = RunsByPart(CheckJson({fat.MountPoint(), "--device", device}));
    const std::string large = PartNameOf(Large, 0);
    ASSERT_GT(before.at(large), 10) << "the loader refuses it as it is";

    const CliRun fix = RunCli({"check", fat.MountPoint(), "--fix", "--device", device, "--json"});
    const nlohmann::json report = nlohmann::json::parse(fix.Out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << fix.Out << fix.Err;
    EXPECT_EQ(fix.Status, 0) << fix.Out;
    bool largeReplaced = false;
    for (const nlohmann::json& file : report["fix"]["files"]) {
        EXPECT_EQ(file["before"], before.at(file["name"])) << file;
        if (file["name"] == large)
            largeReplaced = file["replaced"] == true && file["after"] < file["before"];
    }
    EXPECT_TRUE(largeReplaced) << report["fix"];
    const std::map<std::string, int> after = RunsByPart(report);
    EXPECT_LT(after.at(large), before.at(large));

    TempDir out;
    ASSERT_EQ(RunCli({"export", fat.MountPoint(), "Large", out.File("large.iso")}).Status, 0);
    EXPECT_EQ(ReadBytes(out.File("large.iso")), Bytes(1500000, 'l'));
    EXPECT_EQ(RunCli({"check", fat.MountPoint(), "--device", device}).Status, 0) << "sound now";

    ASSERT_TRUE(fat.Unmount());
    for (const auto& [part, runs] : after)
        EXPECT_EQ(fat.ClusterRuns(part), runs) << part;
    EXPECT_EQ(fat.Fsck().Status, 0) << fat.Fsck().Text;
    EXPECT_EQ(fat.RootNames().size(), 2u + 20u + 1u) << "no copy left beside";
}

// Where only holes are free, no copy comes out in fewer pieces: every file stays as it was,
// and check says why and what the loader's documentation advises.
TEST_F(FragmentedFusefat, FixWithoutRoomLeavesEveryFileAndSaysWhy)
{
    // The copies' directory entries are made first, so that only their clusters lack room.
    const std::vector<std::string> copies = {PartNameOf(Small, 0) + ".new", PartNameOf(Large, 0) + ".new"};
    for (const std::string& copy : copies)
        WriteFile(Drive(copy), "");
    {
        std::ofstream rest(Drive("rest"), std::ios::binary);
        const std::string block = Bytes(1 << 20, 'r');
        for (int i = 0; i < 80 && rest.write(block.data(), block.size()); ++i)
            rest.flush();
    }
    for (const std::string& copy : copies)
        ASSERT_EQ(::unlink(Drive(copy).c_str()), 0);
    const std::string device = fat.ImagePath();
    const std::map<std::string, int> before = RunsByPart(CheckJson({fat.MountPoint(), "--device", device}));

    const CliRun fix = RunCli({"check", fat.MountPoint(), "--fix", "--device", device});
    EXPECT_EQ(fix.Status, 1) << "the worst game is still refused by the loader";
    EXPECT_NE(fix.Out.find("\"" + PartNameOf(Large, 0) + "\": " + std::to_string(before.at(PartNameOf(Large, 0))) +
                           " pieces, kept: the free space holds no copy in fewer pieces"),
              std::string::npos)
        << fix.Out;
    EXPECT_NE(fix.Out.find("copy everything off the drive, format it, and copy the files back one at a time"),
              std::string::npos)
        << fix.Out;
    EXPECT_EQ(RunsByPart(CheckJson({fat.MountPoint(), "--device", device})), before);
    EXPECT_EQ(ReadBytes(Drive(PartNameOf(Large, 0))), Bytes(1500000, 'l'));
    ASSERT_TRUE(fat.Unmount());
    for (const auto& [part, runs] : before)
        EXPECT_EQ(fat.ClusterRuns(part), runs) << part;
}

// Without the drive's own tables nothing can be judged, so nothing is changed.
TEST_F(FragmentedFusefat, FixWithoutADeviceChangesNothing)
{
    const CliRun fix = RunCli({"check", fat.MountPoint(), "--fix"});
    EXPECT_EQ(fix.Status, 1);
    EXPECT_NE(fix.Out.find("so the fix cannot judge the pieces and changed nothing"), std::string::npos)
        << fix.Out;
    ASSERT_TRUE(fat.Unmount());
    EXPECT_GT(fat.ClusterRuns(PartNameOf(Large, 0)), 10);
}

// The games may live in a folder below the drive's root: their runs are looked up there.
TEST(FusefatSubfolder, PartsBelowTheRootAreFound)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    const std::string folder = fat.MountPoint() + "/PS2 games";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/ul.cfg", RecordBytes({Small}));
    WriteFile(folder + "/" + PartNameOf(Small, 0), Bytes(5000, 's'));
    const nlohmann::json report = CheckJson({folder, "--device", fat.ImagePath()});
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["games"][0]["files"][0]["runs"], 1) << report["games"];
    EXPECT_EQ(report["games"][0]["layout"], "judged");
}

// A program of our own in the foreground, mounting `source` at `point`, ended by fusermount.
class FuseMount {
public:
    FuseMount(const std::vector<std::string>& command, std::string point) : Point_(std::move(point))
    {
        Pid_ = ::fork();
        if (Pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);  // fusefat talks of every cluster
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> argv;
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !Mounted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~FuseMount()
    {
        // A mount still busy a moment after its last reader goes away is let go lazily.
        if (RunCapturing("fusermount -u " + ShellQuote(Point_)).Status != 0)
            RunCapturing("fusermount -u -z " + ShellQuote(Point_));
        if (Pid_ > 0)
            ::waitpid(Pid_, nullptr, 0);
    }
    bool Mounted() const { return IsMountPoint(Point_); }

private:
    std::string Point_;
    pid_t Pid_ = -1;
};

// A loop device over part of an image, detached at the end.
class Loop {
public:
    Loop(const std::string& image, std::uint64_t offset, std::uint64_t size)
    {
        CommandOutput made = Sh("losetup -f --show -o " + std::to_string(offset) + " --sizelimit " +
                                std::to_string(size) + " " + ShellQuote(image));
        if (made.Status == 0)
            Device_ = made.Text.substr(0, made.Text.find('\n'));
    }
    ~Loop()
    {
        if (!Device_.empty())
            Sh("losetup -d " + Device_);
    }
    const std::string& Device() const { return Device_; }

private:
    std::string Device_;
};

std::string WhyNoLoops()
{
    if (::geteuid() != 0)
        return "needs root for loop devices";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse cannot be opened";
    for (const char* tool : {"losetup", "sfdisk", "mkfs.fat", "fusefat", "fusermount"})
        if (Sh(std::string("command -v ") + tool).Status != 0)
            return std::string(tool) + " is not installed";
    return std::string();
}

struct TableCase {
    const char* Label;
    const char* Script;  // sfdisk's input; "" for a file system on the whole disk
    const char* Table;
    const char* TypeId;
    bool Active;
    const char* Problem;  // a verdict the drive gets, or ""
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.Label;
}

constexpr std::uint64_t MiB = 1 << 20;

class DiskTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(DiskTables, TheDriveSectionReadsTheTableTypeAndActiveFlag)
{
    const std::string why = WhyNoLoops();
    if (!why.empty())
        GTEST_SKIP() << why;
    const TableCase& c = GetParam();
    TempDir dir;
    const std::string disk = dir.File("disk.img"), point = dir.File("drive");
    const bool table = c.Script[0] != '\0';
    const std::uint64_t start = table ? MiB : 0, size = 64 * MiB;
    ASSERT_EQ(Sh("truncate -s " + std::to_string(start + size + MiB) + " " + disk + " && mkdir " + point).Status, 0);
    if (table) {
        ASSERT_EQ(Sh("printf '" + std::string(c.Script) + "' | sfdisk -q " + disk).Status, 0);
    }
    const Loop loop(disk, start, size);
    ASSERT_FALSE(loop.Device().empty());
    ASSERT_EQ(Sh("mkfs.fat -F 32 " + loop.Device()).Status, 0);
    const FuseMount mount({"fusefat", "-f", "-o", "rw+", loop.Device(), point}, point);
    ASSERT_TRUE(mount.Mounted());
    WriteFile(point + "/ul.cfg", RecordBytes({Small}));
    WriteFile(point + "/" + PartNameOf(Small, 0), Bytes(5000, 's'));

    // The image behind a loop device lags the device's own cache until it is flushed.
    ASSERT_EQ(Sh("sync").Status, 0);
    const nlohmann::json report = CheckJson({point, "--device", disk});
    ASSERT_TRUE(report.is_object());
    const nlohmann::json& drive = report["drive"];
    EXPECT_EQ(drive["partition_table"], c.Table) << drive;
    EXPECT_EQ(drive["file_system"], "FAT32") << drive;
    if (table) {
        EXPECT_EQ(drive["partition"], 1) << drive;
        EXPECT_EQ(drive["type_id"], c.TypeId) << drive;
        EXPECT_EQ(drive["alignment"], MiB) << drive;
    }
    if (std::string(c.Table) == "dos")
        EXPECT_EQ(drive["active"], c.Active) << drive;
    else
        EXPECT_TRUE(drive["active"].is_null()) << drive;
    const std::vector<std::string> problems = drive["problems"];
    if (c.Problem[0] == '\0')
        EXPECT_TRUE(problems.empty()) << drive;
    else {
        std::string expected = c.Problem;
        if (const auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, disk);
        EXPECT_EQ(problems, std::vector<std::string>{expected});
    }
    EXPECT_EQ(report["games"][0]["pieces"], 1) << "the partition's own file system was read";
}

INSTANTIATE_TEST_SUITE_P(
    Disks, DiskTables,
    ::testing::Values(
        TableCase{"mbrActive", "label: dos\\nstart=2048, size=131072, type=c, bootable\\n", "dos",
                  "0x0c", true, ""},
        TableCase{"mbrNotActive", "label: dos\\nstart=2048, size=131072, type=c\\n", "dos", "0x0c",
                  false,
                  "The drive's partition 1 is not marked active, and the loader may not see the "
                  "drive: mark it active (sudo sfdisk --activate @ 1)."},
        TableCase{"gpt", "label: gpt\\nstart=2048, size=131072, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\\n",
                  "gpt", "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", false,
                  "The drive's partition table is GPT; the loader reads only MBR (DOS) partition "
                  "tables: back up the games, repartition the drive with an MBR and one FAT32 or "
                  "exFAT partition, and copy them back."},
        TableCase{"noTable", "", "none", "", false, ""}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(Ext4Drive, IsNamedAndItsDeviceFoundByItself)
{
    if (::geteuid() != 0 || Sh("command -v mkfs.ext4").Status != 0)
        GTEST_SKIP() << "needs root and mkfs.ext4 for a loop mount";
    TempDir dir;
    const std::string image = dir.File("ext4.img"), point = dir.File("drive");
    ASSERT_EQ(Sh("truncate -s 32M " + image + " && mkfs.ext4 -q " + image + " && mkdir " + point).Status, 0);
    if (Sh("mount -o loop " + image + " " + point).Status != 0)
        GTEST_SKIP() << "this machine does not mount ext4";
    WriteFile(point + "/ul.cfg", RecordBytes({Small}));
    WriteFile(point + "/" + PartNameOf(Small, 0), Bytes(5000, 's'));
    const nlohmann::json report = CheckJson({point});
    Sh("umount " + point);
    ASSERT_TRUE(report.is_object());
    const nlohmann::json& drive = report["drive"];
    EXPECT_EQ(drive["file_system"], "ext4") << drive;
    EXPECT_EQ(drive["device"].get<std::string>().rfind("/dev/loop", 0), 0u) << drive;
    EXPECT_TRUE(drive["not_read"].is_null()) << drive;
    const std::vector<std::string> problems = drive["problems"];
    ASSERT_EQ(problems.size(), 1u) << drive;
    EXPECT_EQ(problems[0].rfind("The drive's file system is ext4; the loader reads only FAT32 and exFAT", 0), 0u);
}

} // namespace
