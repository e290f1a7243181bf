// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets once crashed on (fuzz/regressions/), fed to the same functions in the
// normal build. Under ASan + UBSan (scripts/test-sanitizers.sh) a read out of bounds fails them.
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameRecord.h"
#include "ImageChecks.h"
#include "RecordingReport.h"
#include "TempDir.h"

namespace {

std::vector<std::string> RegressionFiles(const std::string& target)
{
    const std::string folder = std::string(ZANDREL_SOURCE_DIR) + "/fuzz/regressions/" + target;
    std::vector<std::string> files;
    for (const std::string& name : ListNames(folder))
        files.push_back(folder + "/" + name);
    return files;
}

} // namespace

TEST(BootIdFuzzRegression, AnEmptyBlockGivesAnEmptyBootIdThatIsRefused)
{
    EXPECT_TRUE(ParseBootId(nullptr, 0).empty());
    EXPECT_FALSE(BootIdProblem(ParseBootId(nullptr, 0)).empty());
    for (const std::string& file : RegressionFiles("fuzz_boot_id")) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(file);
        const auto* block = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_LE(ParseBootId(bytes.empty() ? nullptr : block, bytes.size()).length(), bytes.size());
    }
}

// Every image kept there has a broken root directory: a record whose name runs past the end of
// its sector, a root directory said to be 2.6 GB long in an image of 40 KB, or one said to be
// 4 GiB - 1 long, a size whose sector count wraps round to nothing. All must be refused
// without reading or writing past the directory's buffer or allocating the claimed size.
TEST(ImageFuzzRegression, BrokenRootDirectoriesAreRefusedAsNotPs2Images)
{
    const auto files = RegressionFiles("fuzz_image_checks");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        IsoImageHandle image = OpenIsoImage(wxString::FromUTF8(file));
        ASSERT_TRUE(image) << "the volume descriptor is sound; the root directory is not";
        EXPECT_FALSE(FindSystemCnf(image.get()));

        TempDir drive;
        auto run = Convert(file, drive.Path());
        EXPECT_FALSE(run->Result);
        EXPECT_EQ(run->Report.FailureText(), "This is not a valid PS2 iso file.");
        EXPECT_TRUE(ListNames(drive.Path()).empty());
    }
}
