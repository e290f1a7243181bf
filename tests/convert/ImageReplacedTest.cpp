// SPDX-License-Identifier: GPL-3.0-or-later
// The image is changed after it passed the checks, while the add waits for the drive lock that
// another holder keeps: another image renamed over it, or its own bytes written over in place.
// What was checked is no longer what the parts would hold, so nothing may be registered.
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "RecordingReport.h"
#include "TempDir.h"

namespace {

struct Change {
    const char* Label;
    std::function<void(const std::string& image, const std::string& other)> Make;
    const char* Failure;  // after "The image \"<image>\" "
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.Label;
}

class ImageReplaced : public ::testing::TestWithParam<Change> {};

TEST_P(ImageReplaced, WhileTheAddWaitsForTheLockRegistersNothing)
{
    TempDir images, drive;
    const std::string image = images.File("game.iso");
    const std::string other = images.File("other.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")}}));
    ASSERT_TRUE(MakeIsoImage(other, {{"SYSTEM.CNF", SystemCnfText("SLES_500.01")},
                                     {"DATA.BIN", std::string(300000, 'o')}}));
    const std::string list = RecordBytes({EntryOf("Kept", "ul.SCES_111.11", 1, 0x12)});
    WriteBytes(drive.File("ul.cfg"), list);

    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    int error = 0;
    FolderLock held = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(held.Held()) << error;

    RunOutcome run;
    bool changed = false;
    run.Report.OnStatus = [&](const wxString& text) {
        if (changed || text != wxT("Waiting for another zandrel on this drive ..."))
            return;
        GetParam().Make(image, other);
        changed = true;
        held.Release();
    };
    run.Result = RunConversion(Request(image, drive.Path(), "Game"), run.Report);

    ASSERT_TRUE(changed) << "the add never waited for the lock";
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Report.FailureText(), "The image \"" + image + "\" " + GetParam().Failure);
    EXPECT_TRUE(run.Report.Records.empty());
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), list);
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>({"ul.cfg"}));
}

const Change Changes[] = {
    {"renamedOver",
     [](const std::string& image, const std::string& other) {
         ASSERT_EQ(::rename(other.c_str(), image.c_str()), 0);
     },
     "was replaced by another file during the conversion."},
    {"writtenInPlace",
     [](const std::string& image, const std::string&) {
         const int fd = ::open(image.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(::pwrite(fd, "changed", 7, 0), 7);
         ::close(fd);
     },
     "was changed by another program during the conversion."},
};

INSTANTIATE_TEST_SUITE_P(Changes, ImageReplaced, ::testing::ValuesIn(Changes),
                         [](const auto& info) { return std::string(info.param.Label); });

} // namespace
