// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input through zandrel-cli: ul.cfg records whose Image would lead out of the drive
// folder or match other files, odd part counts and names that fill their field; and images
// whose system.cnf names such a boot id. A canary folder beside the drive, with files named
// the way such paths would reach them and a ul.cfg of its own, must not be read, written,
// renamed or removed (names, sizes, inodes and all three times compared), and neither may
// the files in the drive that belong to no hostile record.
#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "IsoImage.h"

namespace {

// Image fields hold 15 bytes: the canary's name is short so that "ul./../../cn/x" fits.
const char* const Canary = "cn";

// The folder tree beside the drive, and the files in the drive that no hostile record owns.
// Stamps are taken before the contents are read: a read after a write moves the access time
// once, and only then.
class Watched {
public:
    explicit Watched(const std::string& base) : base_(base) {}

    void Write(const std::string& relative, const std::string& bytes)
    {
        WriteBytes(base_ + "/" + relative, bytes);
        contents_[relative] = bytes;
    }
    void Stamp()
    {
        // A first listing moves the folders' access times; the stamps are taken after it.
        for (const std::string& folder : folders_)
            StampFolder(base_ + "/" + folder);
        stamps_ = Stamps();
    }
    void ExpectUntouched() const
    {
        EXPECT_EQ(DescribeDifference(stamps_, Stamps()), "");
        for (const auto& [relative, bytes] : contents_)
            EXPECT_TRUE(ReadBytes(base_ + "/" + relative) == bytes) << relative << " changed";
    }
    void Folder(const std::string& relative)
    {
        RunCommand("mkdir -p " + ShellQuote(base_ + "/" + relative));
        folders_.push_back(relative);
    }

private:
    FolderStamps Stamps() const
    {
        FolderStamps all;
        for (const std::string& folder : folders_)
            for (const auto& [name, stamp] : StampFolder(base_ + "/" + folder))
                all[folder + "/" + name] = stamp;
        for (const auto& [relative, bytes] : contents_) {
            const std::size_t slash = relative.rfind('/');
            const FolderStamps inFolder = StampFolder(base_ + "/" + relative.substr(0, slash));
            const auto found = inFolder.find(relative.substr(slash + 1));
            if (found != inFolder.end())
                all[relative] = found->second;
        }
        return all;
    }

    std::string base_;
    std::vector<std::string> folders_;
    std::map<std::string, std::string> contents_;
    FolderStamps stamps_;
};

class HostileBase : public ::testing::Test {
protected:
    HostileBase() : watched(base.Path())
    {
        watched.Folder(Canary);
        watched.Folder(std::string(Canary) + "/sub");
        RunCommand("mkdir -p " + ShellQuote(drive));
        // What paths built from the hostile fields would reach, and a list of its own.
        for (const char* name : {"x.00", "x.01", "ul.00", "sub/x.00", "SLUS_100.01.00"})
            watched.Write(std::string(Canary) + "/" + name, std::string("canary ") + name);
        watched.Write(std::string(Canary) + "/ul.cfg",
                      RecordBytes({Record("Evil", "ul.SLUS_100.01", 1, MediaDVD)}));
        // A game of the drive that no record below names.
        watched.Write("drive/" + NameStemOf("Good") + "SLUS_100.00.00", "good part");
    }

    std::vector<GameEntry> DriveList() const
    {
        return WholeRecords(ReadBytes(drive + "/ul.cfg")).value_or(std::vector<GameEntry>());
    }

    TempDir base;
    std::string drive = base.File("drive");
    Watched watched;
    const GameEntry good = Record("Good", "ul.SLUS_100.00", 1, MediaDVD);
};

// ---------------------------------------------------------------------------------------------

struct HostileRecord {
    const char* what;
    GameEntry record;
    std::vector<std::string> partsPresent;  // files of the record's own stem, made in the drive
};

void PrintTo(const HostileRecord& c, std::ostream* os)
{
    *os << c.what;
}

GameEntry FullName()
{
    return Record(std::string(32, 'N'), "ul.SLUS_100.05", 1, MediaDVD);  // no zero byte
}

class HostileRecords : public HostileBase, public ::testing::WithParamInterface<HostileRecord> {
protected:
    void SetUp() override
    {
        const HostileRecord& hostile = GetParam();
        const std::string stem = NameStemOf(NameBytes(hostile.record));
        // The folder a path "ul.<crc>./../../cn/x" passes through, with files a path built as
        // "ul.<crc>./..." or a wildcard would reach.
        watched.Folder("drive/" + stem);
        watched.Write("drive/" + stem + "/.00", "inside a folder of the drive");
        watched.Write("drive/" + stem + "/x.00", "inside a folder of the drive");
        watched.Write("drive/" + stem + "SLES_999.99.00", "a part of another boot id");
        for (const std::string& part : hostile.partsPresent)
            WriteBytes(drive + "/" + stem + part, "own part " + part);
        WriteBytes(drive + "/ul.cfg", RecordBytes({hostile.record, good}));
        watched.Stamp();
    }

    CliRun Run(const std::vector<std::string>& args)
    {
        CliRun run = RunCli(args);
        EXPECT_TRUE(run.Status == 0 || run.Status == 1)
            << args.front() << " ended with " << run.Status << ": " << run.Err;
        return run;
    }
};

TEST_P(HostileRecords, NoCommandReachesBeyondTheRecordsOwnParts)
{
    const std::string name = NameBytes(GetParam().record);
    const CliRun list = Run({"list", drive});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_NE(list.Out.find("Good\tDVD\t"), std::string::npos) << list.Out;
    Run({"check", drive});
    Run({"check", drive, "--json"});
    const std::string exported = base.File("exported.iso");
    const CliRun exportRun = Run({"export", drive, name, exported});
    if (exportRun.Status == 0) {
        EXPECT_EQ(ReadBytes(exported), "own part SLUS_100.05.00");
    }
    const CliRun rename = Run({"rename", drive, name, "Renamed"});
    const CliRun remove = Run({"delete", drive, rename.Status == 0 ? "Renamed" : name});
    EXPECT_EQ(remove.Status, 0) << remove.Err;

    watched.ExpectUntouched();
    const std::vector<GameEntry> left = DriveList();
    ASSERT_EQ(left.size(), 1u) << "the hostile record is deleted, the other one stays";
    EXPECT_EQ(RecordKey(left[0]), RecordKey(good));
    // Its own parts are gone, renamed or not; nothing else has come or gone.
    const std::string stem = NameStemOf(name);
    std::vector<std::string> expected{"org.ul.cfg", "ul.cfg", NameStemOf("Good") + "SLUS_100.00.00",
                                      stem, stem + "SLES_999.99.00"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListNames(drive), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, HostileRecords,
    ::testing::Values(
        HostileRecord{"dot_dot_out_of_the_drive", Record("Evil", "ul./../../cn/x", 1, MediaDVD), {}},
        HostileRecord{"dot_dot_without_prefix", Record("Evil", "../../cn/x", 2, MediaDVD), {}},
        HostileRecord{"slash_into_a_folder", Record("Evil", "ul./", 1, MediaDVD), {}},
        HostileRecord{"slash_then_name", Record("Evil", "ul./x", 1, MediaDVD), {}},
        HostileRecord{"star", Record("Evil", "ul.*", 1, MediaDVD), {}},
        HostileRecord{"question_marks", Record("Evil", "ul.SLES_???.??", 1, MediaDVD), {}},
        HostileRecord{"control_characters", Record("Evil", "ul.\x01\n\x1b[2J\x7f", 1, MediaCD), {}},
        HostileRecord{"empty_image", Record("Evil", "", 1, MediaDVD), {}},
        HostileRecord{"zero_parts", Record("Evil", "ul.SLUS_100.03", 0, MediaDVD), {"SLUS_100.03.00"}},
        HostileRecord{"255_parts", Record("Evil", "ul.SLUS_100.04", 255, MediaDVD),
                      {"SLUS_100.04.00", "SLUS_100.04.01"}},
        HostileRecord{"name_of_32_bytes_without_zero", FullName(), {"SLUS_100.05.00"}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------------------------------------

struct HostileSystemCnf {
    const char* what;
    std::string text;       // the whole system.cnf
    const char* acceptedAs; // the part a harmless boot id gives, or null when the add is refused
};

void PrintTo(const HostileSystemCnf& c, std::ostream* os)
{
    *os << c.what;
}

class HostileSystemCnfs : public HostileBase, public ::testing::WithParamInterface<HostileSystemCnf> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeIsoImage(images.File("game.iso"), {{"SYSTEM.CNF", GetParam().text}}));
        WriteBytes(drive + "/ul.cfg", RecordBytes({good}));
        watched.Stamp();
    }
    TempDir images;
};

TEST_P(HostileSystemCnfs, AddWritesNothingButItsOwnPartsInTheDrive)
{
    const CliRun add = RunCli({"add", drive, images.File("game.iso"), "--name", "Evil"});
    watched.ExpectUntouched();
    std::vector<std::string> expected{NameStemOf("Good") + "SLUS_100.00.00", "ul.cfg"};
    if (!GetParam().acceptedAs) {
        EXPECT_EQ(add.Status, 1) << add.Out << add.Err;
        EXPECT_FALSE(add.Err.empty());
        EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), RecordBytes({good}));
    } else {
        EXPECT_EQ(add.Status, 0) << add.Err;
        expected.push_back("org.ul.cfg");
        expected.push_back(NameStemOf("Evil") + GetParam().acceptedAs);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListNames(drive), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, HostileSystemCnfs,
    ::testing::Values(
        HostileSystemCnf{"dot_dot", SystemCnfText("../../cn/x"), nullptr},
        HostileSystemCnf{"dot_dot_after_backslash", "BOOT2 = cdrom0:\\..\\../cn/x;1\r\n", nullptr},
        HostileSystemCnf{"slash", SystemCnfText("a/b"), nullptr},
        HostileSystemCnf{"only_a_slash", SystemCnfText("/"), nullptr},
        HostileSystemCnf{"star", SystemCnfText("*"), nullptr},
        HostileSystemCnf{"star_in_an_id", SystemCnfText("SLUS_*.01"), nullptr},
        HostileSystemCnf{"cr_lf_inside", "BOOT2 = cdrom0:\\SLUS\r\n_1.01;1\r\n", nullptr},
        HostileSystemCnf{"control_characters", SystemCnfText("SL\x01\x1b_1.01"), nullptr},
        // Two dots name no folder inside a longer file name: "ul.<crc>....00" is a plain file.
        HostileSystemCnf{"dots_only", SystemCnfText(".."), "...00"},
        HostileSystemCnf{"no_boot_line", "VER = 1.00\r\nVMODE = NTSC\r\n", nullptr},
        HostileSystemCnf{"empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
