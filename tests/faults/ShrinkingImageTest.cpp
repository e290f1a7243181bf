// SPDX-License-Identifier: GPL-3.0-or-later
// An image that becomes shorter after it passed the checks: truncated by someone else while
// its parts are being copied. The run must notice the short read, fail, and leave nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ConversionFaultReport.h"
#include "FaultSupport.h"
#include "IsoImage.h"
#include "RunConversion.h"

TEST(ShrinkingImage, TruncatedDuringTheCopiesFailsAndLeavesNoPart)
{
    TempDir images, drive;
    const std::string image = images.File("shrinking.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SCES_300.03")}},
                             IsoTool::Genisoimage, std::int64_t(300) << 20));
    const std::string list = RecordBytes({Record("Kept", "ul.SCES_111.11", 1, MediaCD)});
    WriteBytes(drive.File("ul.cfg"), list);

    ConversionFaultReport report([&] { ASSERT_EQ(::truncate(image.c_str(), 1 << 20), 0); });
    const bool result = RunConversion({wxString::FromUTF8(image), wxString::FromUTF8(drive.Path()),
                                       wxT("Shrinking"), GameMedia::Dvd},
                                      report);

    ASSERT_TRUE(report.ActionRan);
    EXPECT_FALSE(result) << "the copy of 300 MB ended before the truncation arrived";
    ASSERT_EQ(report.Failures.size(), 1u);
    EXPECT_NE(report.Failures[0].find(image), std::string::npos) << report.Failures[0];
    EXPECT_EQ(report.Registrations, 0);
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), list);
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>({"ul.cfg"}));
    std::printf("[ figures  ] image truncated during the copies: failure \"%s\"\n",
                report.Failures[0].c_str());
}
