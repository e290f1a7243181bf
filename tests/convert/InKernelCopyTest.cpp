// SPDX-License-Identifier: GPL-3.0-or-later
// Each way a part is copied, on real files placed where the kernel takes it: copy_file_range
// within one file system, sendfile from the disk to a tmpfs, the read/write loop where neither
// works. Offsets and lengths are no whole pages, and the copies take more than one step.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>

#include <gtest/gtest.h>

#include "CopyRange.h"
#include "DiskFolder.h"
#include "Tmpfs.h"
#include "UniqueFd.h"

namespace {

constexpr std::int64_t Offset = 4097;      // one byte past a page boundary
constexpr std::int64_t Length = 20000003;  // more than one step of MaxCopyStep

const char* MethodName(CopyMethod method)
{
    switch (method) {
    case CopyMethod::CopyFileRange:
        return "copy_file_range";
    case CopyMethod::SendFile:
        return "sendfile";
    case CopyMethod::ReadWrite:
        return "read/write";
    }
    return "?";
}

UniqueFd OpenImage(const std::string& path)
{
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

UniqueFd OpenPart(const std::string& path)
{
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

// Steps of at most `step` bytes until `length` bytes are copied; false at a failure or an
// early end, which the test has then reported.
bool CopyInSteps(InKernelCopy& copy, std::int64_t length, std::size_t step = MaxCopyStep)
{
    while (copy.Copied() < length) {
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(length - copy.Copied(), static_cast<std::int64_t>(step)));
        const InKernelCopy::StepResult result = copy.Step(size);
        if (result.Error != 0) {
            ADD_FAILURE() << MethodName(copy.Method()) << ": " << std::strerror(result.Error);
            return false;
        }
        if (result.Bytes == 0) {
            ADD_FAILURE() << "the source ended after " << copy.Copied() << " bytes";
            return false;
        }
    }
    return true;
}

enum class Place { SameFolder, Tmpfs };

struct PathCase {
    const char* Label;
    Place Part;         // where the part file is, beside the image on the disk or apart
    CopyMethod First;
    CopyMethod Used;    // what the kernel ends up copying with
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
void PrintTo(const PathCase& value, std::ostream* out)
{
    *out << value.Label;
}

class ImageOnDisk : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(image, source); }

    DiskFolder disk;
    const std::string image = disk.File("game.iso");
    const std::string source = NoisyBytes(Offset + Length + 3001);
};

class CopyPath : public ImageOnDisk, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CopyPath, CopiesTheRangeByteForByteWithTheMethodTheFilesAllow)
{
    const PathCase c = GetParam();
    std::unique_ptr<Tmpfs> tmpfs;
    std::string part = disk.File("part");
    if (c.Part == Place::Tmpfs) {
        tmpfs = std::make_unique<Tmpfs>("64m");  // a part apart from the image
        REQUIRE_TMPFS(*tmpfs);
        part = tmpfs->File("part");
    }
    UniqueFd in = OpenImage(image);
    UniqueFd out = OpenPart(part);
    ASSERT_TRUE(in.IsOpen() && out.IsOpen());

    InKernelCopy copy(in.Get(), out.Get(), Offset, c.First);
    ASSERT_TRUE(CopyInSteps(copy, Length));
    EXPECT_STREQ(MethodName(copy.Method()), MethodName(c.Used));
    EXPECT_EQ(copy.Copied(), Length);
    ASSERT_TRUE(out.Close() == 0);
    const std::string copied = ReadBytes(part);
    EXPECT_EQ(copied.size(), static_cast<std::size_t>(Length));
    EXPECT_TRUE(copied == source.substr(Offset, Length)) << "the part differs from the image";
}

INSTANTIATE_TEST_SUITE_P(
    Places, CopyPath,
    ::testing::Values(
        PathCase{"SameFileSystem", Place::SameFolder, CopyMethod::CopyFileRange,
                 CopyMethod::CopyFileRange},
        // The kernel answers copy_file_range between the disk and a tmpfs with EXDEV.
        PathCase{"DiskToTmpfs", Place::Tmpfs, CopyMethod::CopyFileRange, CopyMethod::SendFile},
        PathCase{"LoopAskedFor", Place::Tmpfs, CopyMethod::ReadWrite, CopyMethod::ReadWrite}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.Label); });

// copy_file_range and sendfile leave the target's file position where it was, the loop writes
// at explicit offsets: each change of method must go on exactly where the last one stopped.
TEST_F(ImageOnDisk, EveryChangeOfMethodGoesOnWhereTheLastStopped)
{
    const std::string part = disk.File("part");
    UniqueFd in = OpenImage(image);
    UniqueFd out = OpenPart(part);
    ASSERT_TRUE(in.IsOpen() && out.IsOpen());

    InKernelCopy copy(in.Get(), out.Get(), Offset);
    ASSERT_TRUE(CopyInSteps(copy, 5000001));
    EXPECT_EQ(copy.Method(), CopyMethod::CopyFileRange);
    copy.FallBack();
    EXPECT_EQ(copy.Method(), CopyMethod::SendFile);
    ASSERT_TRUE(CopyInSteps(copy, 5000001 + 3333333));
    copy.FallBack();
    EXPECT_EQ(copy.Method(), CopyMethod::ReadWrite);
    ASSERT_TRUE(CopyInSteps(copy, Length));
    ASSERT_TRUE(out.Close() == 0);
    EXPECT_TRUE(ReadBytes(part) == source.substr(Offset, Length)) << "the part differs from the image";
}

// Files of procfs can be copied neither way (copy_file_range: EXDEV to any other file system;
// sendfile: EINVAL, they cannot be spliced), yet read at an offset: a real file the copy must
// carry through both refusals to the loop, from the same offset.
TEST(CopyRefusal, FileTheKernelCopiesNeitherWayGoesThroughTheLoop)
{
    const std::string proc = "/proc/self/cmdline";
    const std::string expected = ReadBytes(proc);
    ASSERT_GT(expected.size(), 8u);
    DiskFolder disk;
    const std::string part = disk.File("part");
    UniqueFd in = OpenImage(proc);
    UniqueFd out = OpenPart(part);
    ASSERT_TRUE(in.IsOpen() && out.IsOpen());

    const std::int64_t length = static_cast<std::int64_t>(expected.size()) - 5;
    InKernelCopy copy(in.Get(), out.Get(), 3);
    ASSERT_TRUE(CopyInSteps(copy, length));
    EXPECT_STREQ(MethodName(copy.Method()), MethodName(CopyMethod::ReadWrite));
    ASSERT_TRUE(out.Close() == 0);
    EXPECT_EQ(ReadBytes(part), expected.substr(3, static_cast<std::size_t>(length)));
}

} // namespace
