// SPDX-License-Identifier: GPL-3.0-or-later
// A failed write is the full drive's only when the drive's free space is below what was still
// to be written, and only for an answer a full drive gives instead of ENOSPC. Asked of a real
// file in a temporary folder, whose drive has room for a few bytes but not for 2^60.
#include <cerrno>
#include <cstdint>
#include <fcntl.h>

#include <gtest/gtest.h>

#include "FullDrive.h"
#include "TempDir.h"
#include "UniqueFd.h"

namespace {

struct FailedWrite {
    const char* Label;
    int Error;
    std::int64_t StillToWrite;
    int Reason;
};

void PrintTo(const FailedWrite& write, std::ostream* out)
{
    *out << write.Label;
}

constexpr std::int64_t MoreThanAnyDrive = std::int64_t(1) << 60;

class FullDriveError : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(FullDriveError, IsNoSpaceOnlyWhereTheRestDoesNotFit)
{
    TempDir dir;
    const UniqueFd file(::open(dir.File("part").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(file.IsOpen());
    const FailedWrite& c = GetParam();
    EXPECT_EQ(::FullDriveError(c.Error, file.Get(), c.StillToWrite), c.Reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullDriveError,
    ::testing::Values(FailedWrite{"refusedWhereTheRestDoesNotFit", EPERM, MoreThanAnyDrive, ENOSPC},
                      FailedWrite{"refusedWhereTheRestFits", EPERM, 4096, EPERM},
                      FailedWrite{"refusedWithNothingLeft", EPERM, 0, EPERM},
                      FailedWrite{"brokenMediumWhereTheRestDoesNotFit", EIO, MoreThanAnyDrive, EIO}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
