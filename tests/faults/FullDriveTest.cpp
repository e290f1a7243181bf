// SPDX-License-Identifier: GPL-3.0-or-later
// A drive that fills up while zandrel writes to it: during the part copies of a conversion,
// and during the rewrite of ul.cfg. Nothing may be lost and nothing half-written may stay.
#include <gtest/gtest.h>

#include "ConversionFaultReport.h"
#include "FaultSupport.h"
#include "IsoImage.h"
#include "RunConversion.h"

namespace {

const std::string Cnf = SystemCnfText("SLUS_201.01");

// A list of `count` records of games without part files: a rename or delete of one of them
// changes nothing but the list, so only the list rewrite can run into the full drive.
std::vector<GameEntry> PartlessList(unsigned count)
{
    std::vector<GameEntry> entries;
    for (unsigned i = 0; i < count; ++i) {
        char name[32], image[16];
        std::snprintf(name, sizeof name, "Game %03u", i);
        std::snprintf(image, sizeof image, "ul.SLUS_000.%02u", i % 100);
        entries.push_back(Record(name, image, 1, MediaDVD));
    }
    return entries;
}

} // namespace

// The drive has room for the image when the conversion checks it; another writer takes the
// rest of it as soon as the parts are being written. The run must fail, name the reason, and
// leave the drive as it was: no part file, ul.cfg and org.ul.cfg byte for byte, the other file.
TEST(FullDrive, DuringTheCopiesTheRunFailsAndLeavesTheDriveAsItWas)
{
    Tmpfs drive("240m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string image = images.File("big.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", Cnf}}, IsoTool::Genisoimage, 200 << 20));
    const std::string list = RecordBytes(PartlessList(3));
    WriteBytes(drive.File("ul.cfg"), list);
    WriteBytes(drive.File("org.ul.cfg"), list.substr(0, 64));

    std::uint64_t freeAfterFill = ~0ull;
    ConversionFaultReport report([&] {
        ASSERT_TRUE(drive.FillLeaving("other-writer.bin", 0));
        freeAfterFill = drive.FreeBytes();
    });
    const bool result = RunConversion({wxString::FromUTF8(image), wxString::FromUTF8(drive.Path()),
                                       wxT("Big Game"), GameMedia::Dvd},
                                      report);

    ASSERT_TRUE(report.ActionRan);
    EXPECT_EQ(freeAfterFill, 0u);
    EXPECT_FALSE(result);
    ASSERT_EQ(report.Failures.size(), 1u);
    EXPECT_NE(report.Failures[0].find("No space left on device"), std::string::npos)
        << report.Failures[0];
    EXPECT_EQ(report.Registrations, 0);
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), list);
    EXPECT_EQ(ReadBytes(drive.File("org.ul.cfg")), list.substr(0, 64));
    for (const std::string& name : ListNames(drive.Path()))
        EXPECT_TRUE(name == "ul.cfg" || name == "org.ul.cfg" || name == "other-writer.bin")
            << "left behind: " << name;
    std::printf("[ figures  ] full drive during the copies: failure \"%s\"\n", report.Failures[0].c_str());
}

struct RewriteFill {
    const char* Label;
    std::uint64_t FreeBytes;  // left free before the command runs
    const char* Command;      // "rename" or "delete"
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
static void PrintTo(const RewriteFill& value, std::ostream* out)
{
    *out << value.Label;
}

class FullDriveRewrite : public ::testing::TestWithParam<RewriteFill> {};

// ul.cfg of 400 records is 25,600 bytes (7 pages). With no room, room for part of it, or room
// for the backup but not for the new list, the rewrite fails part-way: the command says so,
// ul.cfg stays the old list byte for byte, the backup is the old list or absent, and no
// temporary file stays.
TEST_P(FullDriveRewrite, FailsWholeAndLeavesTheOldList)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    const std::string list = RecordBytes(PartlessList(400));
    WriteBytes(drive.File("ul.cfg"), list);
    // The game renamed or deleted has its one part, so that the command takes it for sound.
    const std::string part = PartNameOf("Game 200", "SLUS_000.00", 0);
    WriteBytes(drive.File(part), "part");
    ASSERT_TRUE(drive.FillLeaving("filler.bin", GetParam().FreeBytes));

    const std::string command = GetParam().Command;
    const std::string renamed = PartNameOf("Renamed Game", "SLUS_000.00", 0);
    const CliRun run = command == "rename"
                           ? RunCli({"rename", drive.Path(), "Game 200", "Renamed Game"})
                           : RunCli({"delete", drive.Path(), "Game 200"});

    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    // The list is written first (delete) or with the parts as one (rename): when it cannot
    // be, the game stays whole under its old name.
    EXPECT_TRUE(PathExists(drive.File(part))) << command << " lost the game's part";
    EXPECT_FALSE(PathExists(drive.File(renamed))) << "the renamed part was not put back";
    EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), list);
    if (PathExists(drive.File("org.ul.cfg"))) {
        EXPECT_EQ(ReadBytes(drive.File("org.ul.cfg")), list);
    }
    for (const std::string& name : ListNames(drive.Path()))
        EXPECT_TRUE(name == "ul.cfg" || name == "org.ul.cfg" || name == "filler.bin" ||
                    name == part || name == renamed)
            << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Fills, FullDriveRewrite,
    ::testing::Values(RewriteFill{"RenameNoRoom", 0, "rename"},
                      RewriteFill{"RenameRoomForPartOfTheList", 8192, "rename"},
                      RewriteFill{"RenameRoomForTheBackupOnly", 7 * 4096, "rename"},
                      RewriteFill{"DeleteNoRoom", 0, "delete"},
                      RewriteFill{"DeleteRoomForPartOfTheList", 8192, "delete"},
                      RewriteFill{"DeleteRoomForTheBackupOnly", 7 * 4096, "delete"}),
    [](const auto& info) { return std::string(info.param.Label); });
