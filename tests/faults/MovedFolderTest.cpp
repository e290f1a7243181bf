// SPDX-License-Identifier: GPL-3.0-or-later
// A drive folder moved away, and another made in its place, while an add runs: the run holds
// its folder, so the parts and the record land together in the moved one and the new folder
// gets nothing.
#include <cstdio>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ConversionFaultReport.h"
#include "DriveFolder.h"
#include "FaultSupport.h"
#include "FolderLock.h"
#include "IsoImage.h"
#include "RunConversion.h"

namespace {

// Runs the move when the run waits for the folder's lock, or when its copies start.
class MovingReport : public ConversionFaultReport {
public:
    MovingReport(std::function<void()> move, bool whileWaiting)
        : ConversionFaultReport(whileWaiting ? std::function<void()>([] {}) : move),
          Move_(whileWaiting ? std::move(move) : std::function<void()>())
    {
    }
    void Waiting(const wxString&) override
    {
        if (Move_)
            Move_();
    }

private:
    std::function<void()> Move_;
};

struct Moment {
    const char* Label;
    bool WhileWaiting;  // else while the parts are copied
};

void PrintTo(const Moment& m, std::ostream* os)
{
    *os << m.Label;
}

class MovedFolder : public ::testing::TestWithParam<Moment> {};

TEST_P(MovedFolder, GetsThePartsAndTheRecordTogether)
{
    TempDir images, place;
    const std::string image = images.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SCES_300.03")}},
                             IsoTool::Genisoimage, std::int64_t(300) << 20));
    const std::string path = place.File("drive");
    const std::string moved = place.File("moved");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const std::string list = RecordBytes({Record("Kept", "ul.SCES_111.11", 1, MediaCD)});
    WriteBytes(path + "/ul.cfg", list);

    // Held by the test until the folder has moved, when the run is to meet the move waiting.
    int error = 0;
    const DriveFolder held(wxString::FromUTF8(path));
    FolderLock other;
    if (GetParam().WhileWaiting)
        other = FolderLock::TryTake(held, error);
    bool movedAway = false;
    MovingReport report(
        [&] {
            movedAway = std::rename(path.c_str(), moved.c_str()) == 0 &&
                        ::mkdir(path.c_str(), 0755) == 0;
            other.Release();
        },
        GetParam().WhileWaiting);
    const bool result = RunConversion({wxString::FromUTF8(image), wxString::FromUTF8(path),
                                       wxT("Moved"), GameMedia::Dvd},
                                      report);

    ASSERT_TRUE(movedAway) << "the folder was never moved";
    EXPECT_TRUE(result) << (report.Failures.empty() ? "" : report.Failures[0]);
    EXPECT_TRUE(ListNames(path).empty()) << "the new folder got something";
    const std::string part = PartNameOf("Moved", "SCES_300.03", 0);
    EXPECT_EQ(ListNames(moved), (std::vector<std::string>{"org.ul.cfg", part, "ul.cfg"}));
    EXPECT_EQ(ReadBytes(moved + "/ul.cfg"),
              list + RecordBytes({Record("Moved", "ul.SCES_300.03", 1, MediaDVD)}));
}

INSTANTIATE_TEST_SUITE_P(Moments, MovedFolder,
                         ::testing::Values(Moment{"whileWaitingForTheLock", true},
                                           Moment{"whileCopying", false}),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return std::string(info.param.Label);
                         });

} // namespace
