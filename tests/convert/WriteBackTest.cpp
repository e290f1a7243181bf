// SPDX-License-Identifier: GPL-3.0-or-later
// Write pacing on a real disk file: what has landed leaves the page cache, the image's read
// range too; a cancel cuts the part to nothing; memory is not paced at all.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DiskFolder.h"
#include "FileIo.h"
#include "UniqueFd.h"
#include "WriteBack.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

// Pages of the file that are in the page cache.
std::size_t CachedPages(int fd, std::size_t size)
{
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return SIZE_MAX;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    std::size_t cached = 0;
    if (::mincore(map, size, resident.data()) == 0)
        for (unsigned char r : resident)
            cached += r & 1;
    ::munmap(map, size);
    return cached;
}

class PacedPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = UniqueFd(::open(disk.File("game.iso").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        part = UniqueFd(::open(disk.File("part").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(image.IsOpen() && part.IsOpen());
        if (!DriveWantsPacing(part.Get()))
            GTEST_SKIP() << "/var/tmp is in memory here";
        ASSERT_EQ(WriteAll(image.Get(), NoisyBytes(Size)), 0);
        ASSERT_EQ(::fsync(image.Get()), 0);
    }

    // Writes the image's bytes into the part a step at a time, telling `pacing` after each.
    void Copy(WriteBack& pacing, std::int64_t upTo)
    {
        std::string bytes(static_cast<std::size_t>(upTo), '\0');
        ASSERT_EQ(::pread(image.Get(), bytes.data(), bytes.size(), 0), upTo);
        for (std::int64_t done = 0; done < upTo;) {
            const auto step = std::min<std::int64_t>(static_cast<std::int64_t>(pacing.StepSize()), upTo - done);
            ASSERT_EQ(WriteAllAt(part.Get(), bytes.data() + done, static_cast<std::size_t>(step), done), 0);
            done += step;
            ASSERT_EQ(pacing.Written(done), 0);
            EXPECT_LE(pacing.Landed(), done);
        }
    }

    static constexpr std::int64_t Size = 48 * MiB;
    DiskFolder disk;
    UniqueFd image;
    UniqueFd part;
};

TEST_F(PacedPart, WhatHasLandedLeavesThePageCacheThePartsAndTheImages)
{
    DriveFlow flow;
    WriteBack pacing(flow, part.Get(), image.Get(), 0);
    Copy(pacing, Size);
    ASSERT_EQ(pacing.Finish(Size), 0);
    EXPECT_EQ(pacing.Landed(), Size);
    EXPECT_EQ(CachedPages(part.Get(), Size), 0u);
    EXPECT_EQ(CachedPages(image.Get(), Size), 0u);
}

TEST_F(PacedPart, NoMoreThanTheBoundIsLeftUnwaitedWhileTheCopyRuns)
{
    DriveFlow flow;
    WriteBack pacing(flow, part.Get(), image.Get(), 0);
    Copy(pacing, Size);
    // Everything but what may be in flight, and the step being written, has landed.
    EXPECT_GE(pacing.Landed(), Size - flow.Bound() - static_cast<std::int64_t>(DriveFlow::MaxStep));
}

TEST_F(PacedPart, ACancelCutsThePartToNothingWithoutWaiting)
{
    DriveFlow flow;
    WriteBack pacing(flow, part.Get(), image.Get(), 0);
    Copy(pacing, 20 * MiB);
    ASSERT_EQ(pacing.Discard(), 0);
    struct stat info {};
    ASSERT_EQ(::fstat(part.Get(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
}

TEST(DriveFlow, StepsShareTheBoundAmongThePartsInWholeMiB)
{
    DriveFlow flow;
    EXPECT_EQ(flow.Bound(), DriveFlow::FirstBound);
    flow.PartStarted();
    EXPECT_EQ(flow.StepSize(), static_cast<std::size_t>(8 * MiB));  // 16 MiB over one part and its next step
    flow.PartStarted();
    EXPECT_EQ(flow.StepSize(), static_cast<std::size_t>(5 * MiB));
    for (int i = 0; i < 30; ++i)
        flow.PartStarted();
    EXPECT_EQ(flow.StepSize(), DriveFlow::MinStep);
}

TEST(DriveFlow, MemoryIsNotPaced)
{
    UniqueFd shm(::open("/dev/shm", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct statfs info {};
    if (!shm.IsOpen() || ::fstatfs(shm.Get(), &info) != 0 || info.f_type != 0x01021994)
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    EXPECT_FALSE(DriveWantsPacing(shm.Get()));
    DriveFlow flow(false);
    WriteBack pacing(flow, -1, -1, 0);
    EXPECT_EQ(pacing.StepSize(), SIZE_MAX);
    EXPECT_EQ(pacing.Written(5 * MiB), 0);
    EXPECT_EQ(pacing.Landed(), 5 * MiB);
}

} // namespace
