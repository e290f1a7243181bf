// SPDX-License-Identifier: GPL-3.0-or-later
// The part copy worker and the part writer on real files.
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DriveFolder.h"
#include "HeldImage.h"
#include "IsoPartThread.h"
#include "PartWriter.h"
#include "RecordingReport.h"
#include "Tmpfs.h"
#include "TempDir.h"

namespace {

// Copies ranges of a 4,000,000-byte image with IsoPartThread and PartWriter, and checks the bytes
// written, the outcome, the error text and the progress count. The CopyWorker fixture writes the
// image, opens it once in SetUp and hands the same open image, stop token and DriveFlow to the
// workers of a test. A worker that fails raises the shared token, which makes the others stop. A
// worker's outcome is read only after Wait has returned.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // The values start 13, 20, 27 and repeat after 251 bytes, a length that does not divide the
    // 1,000,000-byte blocks. The slow term i / 1000003 moves the pattern on by one about every
    // million bytes, so a block copied to the wrong place shows.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 1000003 + 13) % 251);
    return bytes;
}

wxString Wide(const std::string& path)
{
    return wxString::FromUTF8(path);
}

class CopyWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(image, source);
        // The image has to be written first, as it is opened here and stays open for the whole
        // test. Tests that later remove or replace the file change only what its name leads to.
        held = HeldImage(image);
        ASSERT_TRUE(held);
    }

    // Runs one worker to its end, writing the part `name` of `drive`.
    std::unique_ptr<IsoPartThread> Copy(const DriveFolder& drive, const std::string& name,
                                        std::int64_t offset, std::int64_t length)
    {
        // The worker starts in its constructor. Wait blocks until the thread has ended, so the
        // caller receives a finished worker whose outcome, byte count and part can be read without
        // a race.
        auto worker =
            std::make_unique<IsoPartThread>(*held, drive, Wide(name), offset, length, stop, flow);
        EXPECT_TRUE(worker->Started());
        worker->Wait();
        return worker;
    }
    std::unique_ptr<IsoPartThread> Copy(const std::string& name, std::int64_t offset,
                                        std::int64_t length)
    {
        return Copy(folder, name, offset, length);
    }

    // Must stay the first member: folder and image are initialized from its path, and members are
    // built in the order they are declared.
    TempDir dir;
    const DriveFolder folder{Wide(dir.Path())};
    const std::string image = dir.File("game.iso");
    const std::string source = Pattern(4000000);
    std::unique_ptr<ImageFile> held;
    StopToken stop;
    DriveFlow flow;
};

struct BlockCase {
    std::int64_t Offset;
    std::int64_t Length;
    std::int64_t BytesDone;  // full blocks only; the final block is never counted
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.Length << " bytes from " << c.Offset << ", " << c.BytesDone << " in full blocks";
}

class BlockCounts : public CopyWorker, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockCounts, CopiesTheRangeAndCountsFullBlocks)
{
    const BlockCase c = GetParam();
    const std::string part = dir.File("part");
    auto worker = Copy("part", c.Offset, c.Length);
    EXPECT_EQ(worker->Outcome().Result, Outcome::Kind::Done) << worker->Outcome().Error;
    EXPECT_EQ(worker->BytesDone(), c.BytesDone);
    EXPECT_TRUE(ReadBytes(part) == source.substr(c.Offset, c.Length));
    // The token is shared, so a worker that succeeds must leave it alone, or it would stop the
    // others.
    EXPECT_FALSE(stop.Raised());
}

// The count is the number of full blocks before the final one: 2,000,000 bytes give 1,000,000,
// because the second block is the final one, although it is full. One byte over a block gives
// 1,000,000 as well, and exactly one block gives 0.
INSTANTIATE_TEST_SUITE_P(Lengths, BlockCounts,
                         ::testing::Values(BlockCase{0, 2000000, 1000000},
                                           BlockCase{5, 1000001, 1000000},
                                           BlockCase{0, 1000000, 0}, BlockCase{1, 999999, 0},
                                           BlockCase{3000000, 1, 0},
                                           BlockCase{123, 3500000, 3000000},
                                           BlockCase{0, 4000000, 3000000}));

TEST_F(CopyWorker, OverwritesALongerFileFromTheStart)
{
    const std::string part = dir.File("part");
    // The old file is 3,500,000 bytes longer than the new part. The comparison below covers the
    // whole file, so it fails if the old tail is not cut off.
    WriteBytes(part, std::string(5000000, 'x'));
    auto worker = Copy("part", 10, 1500000);
    EXPECT_EQ(worker->Outcome().Result, Outcome::Kind::Done);
    EXPECT_TRUE(ReadBytes(part) == source.substr(10, 1500000));
}

TEST_F(CopyWorker, TwoWorkersOnOneImageKeepTheirOwnPositions)
{
    // Both workers read through the one open image at the same time. With a shared file position
    // each would move the other's; the ranges meet at 2,500,000, and both must come out exact.
    IsoPartThread first(*held, folder, wxT("a"), 0, 2500000, stop, flow);
    IsoPartThread second(*held, folder, wxT("b"), 2500000, 1500000, stop, flow);
    first.Wait();
    second.Wait();
    EXPECT_TRUE(ReadBytes(dir.File("a")) == source.substr(0, 2500000));
    EXPECT_TRUE(ReadBytes(dir.File("b")) == source.substr(2500000));
}

TEST_F(CopyWorker, ImageEndingBeforeThePartIsAFailedReadAndStopsTheOthers)
{
    // The range would end at 4,500,000, which is 500,000 bytes past the image's end.
    auto worker = Copy("part", 3000000, 1500000);
    EXPECT_EQ(worker->Outcome().Result, Outcome::Kind::Failed);
    const std::string error(worker->Outcome().Error.utf8_str());
    EXPECT_NE(error.find("Could not read the image \"" + image + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("ended before"), std::string::npos) << error;
    EXPECT_TRUE(stop.Raised());
}

// The worker copies the file that was opened: a name that leads nowhere now takes nothing from
// it, and the copy is whole.
TEST_F(CopyWorker, ImageRemovedAfterItWasOpenedIsCopiedWhole)
{
    // POSIX keeps a file's data for as long as a descriptor is open on it, even after its last
    // name is gone.
    ASSERT_EQ(::unlink(image.c_str()), 0);
    auto worker = Copy("part", 0, 3000000);
    EXPECT_EQ(worker->Outcome().Result, Outcome::Kind::Done) << worker->Outcome().Error;
    EXPECT_TRUE(ReadBytes(dir.File("part")) == source.substr(0, 3000000));
}

// Another file renamed over the image while it is copied: the part is not the image's, so the
// worker fails, naming the image, and stops the others.
TEST_F(CopyWorker, ImageReplacedWhileItIsCopiedFailsThePart)
{
    const std::string other = dir.File("other.iso");
    WriteBytes(other, std::string(3000000, 'x'));
    // The open image still leads to the old file, so reading it works as it does after the unlink.
    // What fails the part is that the name now leads to a different file.
    ASSERT_EQ(::rename(other.c_str(), image.c_str()), 0);
    auto worker = Copy("part", 0, 3000000);
    EXPECT_EQ(worker->Outcome().Error,
              wxString::FromUTF8("The image \"" + image +
                                 "\" was replaced by another file during the conversion."));
    EXPECT_TRUE(stop.Raised());
}

TEST_F(CopyWorker, PartInAMissingFolderIsReported)
{
    const std::string part = dir.File("no/part");
    auto worker = Copy("no/part", 0, 10);
    EXPECT_EQ(worker->Outcome().Error,
              wxString::FromUTF8("Could not create the part file \"" + part +
                                 "\": No such file or directory"));
}

TEST_F(CopyWorker, StopsBeforeItsFirstBlockWhenAskedTo)
{
    // Raised before the worker exists, so there is no race over how far the copy got: no part file
    // may be left.
    stop.Raise();
    auto worker = Copy("part", 0, 3000000);
    EXPECT_EQ(worker->Outcome().Result, Outcome::Kind::Stopped);
    EXPECT_FALSE(PathExists(dir.File("part")));
}

TEST_F(CopyWorker, FullDriveNamesThePartAndTheReason)
{
    // 1 MiB is 1,048,576 bytes, so the drive runs full within the 3,000,000 asked for.
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    const std::string part = drive.File("part");
    const DriveFolder small(Wide(drive.Path()));
    auto worker = Copy(small, "part", 0, 3000000);
    EXPECT_EQ(worker->Outcome().Error,
              wxString::FromUTF8("Could not write the part file \"" + part +
                                 "\": No space left on device"));
    // The part was created before the write failed, and the worker still says so, although its
    // outcome is a failure.
    EXPECT_TRUE(worker->CreatedPart());
}

TEST_F(CopyWorker, WriterStopsAllPartsAtTheFirstFailureAndRemovesThem)
{
    Tmpfs drive("3m");
    REQUIRE_TMPFS(drive);
    // Four parts of 1.9 MB cannot fit into 3 MB: one of them fails, the others stop. Every
    // range lies inside the 4 MB image, so the drive is the only thing that can fail.
    std::vector<PartRange> plan;
    std::vector<wxString> names;
    // The ranges start at 0, 700,000, 1,400,000 and 2,100,000 and overlap; the last one ends at
    // 2,100,000 + 1,900,000 = 4,000,000, exactly the image's end.
    for (unsigned i = 0; i < 4; ++i) {
        plan.push_back({i * 700000, 1900000, i});
        names.push_back(Wide("part" + std::to_string(i)));
    }
    const DriveFolder small(Wide(drive.Path()));
    ReportQueue reports;
    PartWriter writer(*held, small, names, plan, stop, reports);
    const Outcome outcome = writer.WriteAll(4000000);
    EXPECT_EQ(outcome.Result, Outcome::Kind::Failed);
    EXPECT_NE(std::string(outcome.Error.utf8_str()).find("No space left on device"),
              std::string::npos)
        << outcome.Error;
    // Removal is a call of its own, made once WriteAll has returned. The empty listing then covers
    // the part that failed as well as those that were stopped.
    writer.RemoveParts();
    EXPECT_TRUE(ListNames(drive.Path()).empty());
}

} // namespace
