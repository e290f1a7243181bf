// SPDX-License-Identifier: GPL-3.0-or-later
// Export into a file the user chose: the old file stays until the new one is whole, and no file
// the drive needs can be the target, whatever name or link leads to it.
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include "ExportToTarget.h"
#include "GameFiles.h"
#include "TempDir.h"

namespace {

const GameEntry Two = EntryOf("Two", "ul.SLUS_209.46", 2, MediaDVD);
const GameEntry One = EntryOf("One", "ul.SLES_500.01", 1, MediaCD);

class ExportToTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(drive.File("ul.cfg"), RecordBytes({Two, One}));
        WriteParts(drive.Path(), "Two", "SLUS_209.46", 2, 1000, 'a');
        // Every part but the last holds a whole GiB; sparse, so that it is made at once.
        ASSERT_EQ(::truncate(drive.File(PartNameOf(Two, 0)).c_str(), off_t(1) << 30), 0);
        WriteParts(drive.Path(), "One", "SLES_500.01", 1, 1000, 'o');
    }

    Outcome Export(const std::string& target, const GameEntry& game = Two,
                   ByteCount* count = nullptr)
    {
        return ExportToTarget(wxString::FromUTF8(drive.Path()), RecordPick::Named(NameText(game)),
                              wxString::FromUTF8(target), FolderLockWait(), stop, count);
    }

    TempDir drive;
    TempDir out;
    StopToken stop;
};

TEST_F(ExportToTargetTest, AFailedExportKeepsTheOldFileAndLeavesNothingBeside)
{
    const std::string target = out.File("game.iso");
    WriteBytes(target, "old");
    ASSERT_EQ(::unlink(drive.File(PartNameOf(Two, 1)).c_str()), 0);
    const Outcome result = Export(target);
    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"game.iso"});
}

TEST_F(ExportToTargetTest, AStoppedExportKeepsTheOldFileAndTheMessageNamesTheTarget)
{
    const std::string target = out.File("game.iso");
    WriteBytes(target, "old");
    stop.Raise();
    EXPECT_EQ(Export(target).Result, Outcome::Kind::Stopped);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"game.iso"});
}

// The count a progress dialog shows: the parts' total, and every byte once the copy is whole.
TEST_F(ExportToTargetTest, TheCountFollowsTheCopy)
{
    ByteCount count;
    ASSERT_TRUE(Export(out.File("game.iso"), Two, &count).Ok());
    const std::int64_t size = (std::int64_t(1) << 30) + 1000;
    EXPECT_EQ(count.Total.load(), size);
    EXPECT_EQ(count.Done.load(), size);
}

TEST_F(ExportToTargetTest, AWholeExportReplacesTheOldFile)
{
    const std::string target = out.File("game.iso");
    WriteBytes(target, "old");
    const Outcome result = Export(target, One);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(target), std::string(1000, 'o'));
    EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"game.iso"});
}

struct DriveTarget {
    const char* Label;
    // Makes the target in `out` (or names a file of `drive`) and returns its path.
    std::function<std::string(const TempDir& drive, const TempDir& out)> Make;
    std::string Guarded;  // the drive file that must stay as it was
    const char* Why;      // in the refusal
};

void PrintTo(const DriveTarget& c, std::ostream* os)
{
    *os << c.Label;
}

class RefusedTarget : public ExportToTargetTest, public ::testing::WithParamInterface<DriveTarget> {};

TEST_P(RefusedTarget, IsNotWritten)
{
    const std::string target = GetParam().Make(drive, out);
    const std::string guarded = drive.File(GetParam().Guarded);
    const std::string before = ReadBytes(guarded);
    const Outcome result = Export(target);
    EXPECT_EQ(result.Result, Outcome::Kind::Refused) << result.Error;
    EXPECT_TRUE(result.Error.Contains(wxString::FromUTF8(GetParam().Why))) << result.Error;
    EXPECT_TRUE(ReadBytes(guarded) == before);
    EXPECT_EQ(ListNames(drive.Path()).size(), 4u);  // ul.cfg and the three parts, nothing new
}

const std::string LastPart = PartNameOf(Two, 1);
const char* const InTheDrive = "is inside the drive folder";
const char* const NotOverwritten = "it is not overwritten";

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTarget,
    ::testing::Values(
        DriveTarget{"thePartItself",
                    [](const TempDir& d, const TempDir&) { return d.File(LastPart); }, LastPart,
                    InTheDrive},
        DriveTarget{"aLinkToThePart",
                    [](const TempDir& d, const TempDir& o) {
                        EXPECT_EQ(::symlink(d.File(LastPart).c_str(), o.File("l.iso").c_str()), 0);
                        return o.File("l.iso");
                    },
                    LastPart, NotOverwritten},
        DriveTarget{"aHardLinkToThePart",
                    [](const TempDir& d, const TempDir& o) {
                        EXPECT_EQ(::link(d.File(LastPart).c_str(), o.File("h.iso").c_str()), 0);
                        return o.File("h.iso");
                    },
                    LastPart, NotOverwritten},
        DriveTarget{"theListFile",
                    [](const TempDir& d, const TempDir&) { return d.File("ul.cfg"); }, "ul.cfg",
                    InTheDrive}),
    [](const auto& info) { return info.param.Label; });

} // namespace
