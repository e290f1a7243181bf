// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion on an emulated slow drive (ext4 over a throttled loop device): the progress it
// shows is what the drive holds, a cancel leaves the drive at once, the folder's file system is
// named before the work, and check does not call a part unsound for ext4's own runs.
#include <chrono>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionReport.h"
#include "EmulatedDrive.h"
#include "FaultSupport.h"
#include "IsoImage.h"
#include "RunConversion.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

// Each progress report beside what the drive had been written when it arrived.
class DriveWatch : public ConversionReport {
public:
    explicit DriveWatch(const EmulatedDrive& drive) : Drive_(drive), Start_(drive.BytesWritten()) {}

    struct Sample {
        std::int64_t Shown;
        std::int64_t OnDrive;
        bool Flushing;
    };

    void Status(const wxString&) override {}
    void Failure(const wxString& text) override { Failures.push_back(text.utf8_string()); }
    void Progress(const ConversionProgress& progress) override
    {
        Samples.push_back({progress.BytesDone, OnDrive(), progress.Flushing});
        Total = progress.BytesTotal;
    }
    bool StopRequested() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (!FirstReport && !Samples.empty())
            FirstReport = now;
        if (!StoppedAt && StopAfter.count() > 0 && FirstReport && now - *FirstReport >= StopAfter) {
            StoppedAt = std::chrono::steady_clock::now();
            OnDriveAtStop = OnDrive();
        }
        return StoppedAt.has_value();
    }

    std::int64_t OnDrive() const { return Drive_.BytesWritten() - Start_; }

    std::vector<Sample> Samples;
    std::vector<std::string> Failures;
    std::int64_t Total = 0;
    // How long after the first progress report to ask for the stop; 0: never.
    std::chrono::milliseconds StopAfter{0};
    std::optional<std::chrono::steady_clock::time_point> FirstReport;
    std::optional<std::chrono::steady_clock::time_point> StoppedAt;
    std::int64_t OnDriveAtStop = 0;

private:
    const EmulatedDrive& Drive_;
    const std::int64_t Start_;
};

class SlowDrive : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_EMULATED_DRIVE(drive); }

    std::string Image(std::size_t megabytes)
    {
        const std::string path = images.File("game.iso");
        MakeGameImage(path, SystemCnfText("SLUS_209.46"), megabytes * MiB, 5);
        return path;
    }

    bool Convert(const std::string& image, DriveWatch& watch)
    {
        ConversionRequest request;
        request.IsoPath = wxString::FromUTF8(image);
        request.FolderPath = wxString::FromUTF8(drive.Folder());
        request.GameName = wxT("Slow Drive");
        request.Media = GameMedia::Dvd;
        return RunConversion(request, watch);
    }

    EmulatedDrive drive;
    TempDir images;
};

TEST_F(SlowDrive, ProgressIsWhatTheDriveHolds)
{
    const std::string image = Image(150);
    ASSERT_TRUE(drive.Limit(40'000'000));  // about 4 s for the image
    DriveWatch watch(drive);
    ASSERT_TRUE(Convert(image, watch)) << (watch.Failures.empty() ? "" : watch.Failures.front());

    std::size_t between = 0;
    for (const DriveWatch::Sample& sample : watch.Samples) {
        // Never ahead of the drive (which also holds the file system's own writes), and behind
        // it by no more than what may be in flight, a step and one report's interval.
        EXPECT_LE(sample.Shown, sample.OnDrive + 2 * MiB)
            << "shown " << sample.Shown << " bytes, the drive holds " << sample.OnDrive;
        EXPECT_GE(sample.Shown, sample.OnDrive - 64 * MiB)
            << "shown " << sample.Shown << " bytes, the drive holds " << sample.OnDrive;
        if (sample.Shown > watch.Total / 10 && sample.Shown < watch.Total * 9 / 10)
            ++between;
    }
    // The bar moves with the drive instead of jumping to the end and waiting there.
    EXPECT_GE(between, 3u) << watch.Samples.size() << " reports";
}

TEST_F(SlowDrive, CancelLeavesWhatTheDriveDoesNotHoldYet)
{
    const std::string image = Image(200);
    ASSERT_TRUE(drive.Limit(20'000'000));  // 10 s for the whole image
    DriveWatch watch(drive);
    // By then every byte may be in the page cache, waiting to be flushed; a quarter is on the drive.
    watch.StopAfter = std::chrono::milliseconds(2500);
    EXPECT_FALSE(Convert(image, watch));
    ASSERT_TRUE(watch.StoppedAt.has_value()) << "the run ended before it was stopped";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *watch.StoppedAt).count();
    const std::int64_t afterStop = watch.OnDrive() - watch.OnDriveAtStop;
    std::printf("cancel with %lld MB shown: ended %.2f s later, %lld MB reached the drive after it\n",
                static_cast<long long>(watch.Samples.back().Shown / 1000000), seconds,
                static_cast<long long>(afterStop / 1000000));
    // Only what was in flight (at most 32 MiB) may still reach the drive: nothing is flushed.
    EXPECT_LE(afterStop, 40 * MiB);
    EXPECT_TRUE(watch.Failures.empty());
    EXPECT_EQ(ListNames(drive.Folder()), std::vector<std::string>{"lost+found"});
}

TEST_F(SlowDrive, AnExt4FolderIsNamedBeforeTheWorkWhichGoesOn)
{
    const std::string image = images.File("small.iso");
    MakeGameImage(image, SystemCnfText("SLUS_209.46"), 2 * MiB, 6);
    const CliRun run = RunCli({"add", drive.Folder(), image, "--name", "Noted"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("The loader reads games from FAT32 and exFAT drives; this folder is on "
                           "ext4.\n"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Out.find("Game added to the current list."), std::string::npos) << run.Out;
}

// ext4 keeps metadata (here a backup superblock) inside a long file's range, so a fresh part of
// 200 MiB is in several runs; the loader never reads ext4, so that is no fault of the game.
TEST_F(SlowDrive, CheckOnExt4DoesNotJudgeTheRuns)
{
    const std::string image = Image(200);
    ASSERT_EQ(RunCli({"add", drive.Folder(), image, "--name", "Long Part"}).Status, 0);
    const CliRun check = RunCli({"check", drive.Folder(), "--json"});
    EXPECT_EQ(check.Status, 0) << check.Out;
    EXPECT_NE(check.Out.find("\"sound\": true"), std::string::npos) << check.Out;
    EXPECT_NE(check.Out.find("\"layout\": \"not judged\""), std::string::npos) << check.Out;
    const std::size_t runs = check.Out.find("\"runs\": ");
    ASSERT_NE(runs, std::string::npos) << check.Out;
    std::printf("a fresh part of 200 MiB on ext4: %s runs\n",
                check.Out.substr(runs + 8, check.Out.find_first_of(",\n", runs) - runs - 8).c_str());
}

} // namespace
