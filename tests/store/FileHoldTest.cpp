// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file of the drive is held by a run that writes it: what lies under the name decides,
// and nothing else is opened, followed or waited for.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FileHold.h"
#include "TempDir.h"

namespace {

struct HoldCase {
    const char* Label;
    void (*Make)(const std::string& path, int& holder);  // `holder`: a descriptor to close after
    int Error;                                          // of HoldUnheldFile
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.Label;
}

class HoldUnheld : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldUnheld, TellsALeftoverFromAFileInUseAndFromWhatIsNoFile)
{
    TempDir dir;
    const std::string path = dir.File("ul.00000000.SLUS_000.00.00.new");
    int holder = -1;
    GetParam().Make(path, holder);
    const DriveFolder drive(wxString::FromUTF8(dir.Path()));
    UniqueFd held;
    EXPECT_EQ(HoldUnheldFile(drive, wxT("ul.00000000.SLUS_000.00.00.new"), held), GetParam().Error);
    EXPECT_EQ(held.IsOpen(), GetParam().Error == 0);
    if (held.IsOpen()) {  // held now: a second look finds it in use
        UniqueFd again;
        EXPECT_EQ(HoldUnheldFile(drive, wxT("ul.00000000.SLUS_000.00.00.new"), again),
                  EWOULDBLOCK);
    }
    if (holder >= 0)
        ::close(holder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HoldUnheld,
    ::testing::Values(
        HoldCase{"leftover", [](const std::string& path, int&) { WriteBytes(path, "left"); }, 0},
        HoldCase{"inUse",
                 [](const std::string& path, int& holder) {
                     WriteBytes(path, "being written");
                     holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                     ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
                 },
                 EWOULDBLOCK},
        HoldCase{"gone", [](const std::string&, int&) {}, ENOENT},
        // A pipe's open would wait for a writer; a lock on it would prove nothing.
        HoldCase{"pipe", [](const std::string& path, int&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                 EEXIST},
        HoldCase{"link",
                 [](const std::string& path, int&) {
                     WriteBytes(path + ".target", "not the drive's");
                     ASSERT_EQ(::symlink((path + ".target").c_str(), path.c_str()), 0);
                 },
                 EEXIST}),
    [](const auto& info) { return info.param.Label; });

} // namespace
