// SPDX-License-Identifier: GPL-3.0-or-later
// A game added as one image file in the loader's DVD/ or CD/ folder: every image kind written as
// its plain data under the file name of the chosen style, on tmpfs and on FAT32; a full drive, a
// cancel and a refused name leave no ".new"; an older file of the name is replaced only whole.
#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../convert/RecordingReport.h"
#include "ConversionFaultReport.h"
#include "DiscImages.h"
#include "Fat32Image.h"
#include "FaultSupport.h"
#include "ImageFolder.h"
#include "IsoImage.h"
#include "RunConversion.h"
#include "TempDir.h"
#include "Tmpfs.h"

namespace {

const std::string BootId = "SLUS_209.46";

ConversionRequest IsoRequest(const std::string& image, const std::string& folder,
                             const std::string& name, GameMedia media = GameMedia::Dvd,
                             IsoNaming naming = IsoNaming::Id)
{
    ConversionRequest request = Request(image, folder, name, media);
    request.Layout = GameLayout::IsoFile;
    request.Naming = naming;
    request.TextPause = std::chrono::milliseconds(0);
    return request;
}

std::unique_ptr<RunOutcome> AddIso(const ConversionRequest& request)
{
    auto run = std::make_unique<RunOutcome>();
    run->Result = RunConversion(request, run->Report);
    return run;
}

std::string PlainImage(const TempDir& dir, const std::string& name, unsigned seed,
                       std::size_t dataBytes = 300000)
{
    const std::string iso = dir.File(name);
    MakeGameImage(iso, SystemCnfText(BootId), dataBytes, seed);
    return iso;
}

// The image kinds, each made from the plain image in `dir`.
struct ImageKind {
    const char* Name;
    GameMedia Media;
    std::function<std::string(const std::string& iso, const TempDir& dir)> Make;
};

const ImageKind Kinds[] = {
    {"Iso", GameMedia::Dvd, [](const std::string& iso, const TempDir&) { return iso; }},
    {"BinCue", GameMedia::Cd,
     [](const std::string& iso, const TempDir& dir) {
         EXPECT_TRUE(WriteRawTrack(iso, dir.File("game.bin"), RawMode::Mode2_2352));
         WriteBytes(dir.File("game.cue"),
                    "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
         return dir.File("game.cue");
     }},
    {"Cso", GameMedia::Dvd,
     [](const std::string& iso, const TempDir& dir) {
         EXPECT_TRUE(WriteCompressed(iso, dir.File("game.cso"), {Packing::Deflate, 0, 2048}));
         return dir.File("game.cso");
     }},
    {"Zso", GameMedia::Dvd,
     [](const std::string& iso, const TempDir& dir) {
         EXPECT_TRUE(WriteCompressed(iso, dir.File("game.zso"), {Packing::Lz4, 0, 2048}));
         return dir.File("game.zso");
     }},
};

struct Naming {
    const char* Name;
    IsoNaming Style;
    const char* FileName;
};

const Naming Namings[] = {
    {"IdStyle", IsoNaming::Id, "SLUS_209.46.Great Game.iso"},
    {"TitleStyle", IsoNaming::Title, "Great Game.iso"},
};

// Test lines name the case, not its bytes.
void PrintTo(const ImageKind& kind, std::ostream* out)
{
    *out << kind.Name;
}

void PrintTo(const Naming& naming, std::ostream* out)
{
    *out << naming.Name;
}

class IsoAddOfKind : public ::testing::TestWithParam<std::tuple<ImageKind, Naming>> {};

std::string IsoAddCaseName(const ::testing::TestParamInfo<IsoAddOfKind::ParamType>& info)
{
    return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
}

} // namespace

// Whatever the kind, the file holds the plain data byte for byte, in the media's folder, under
// the style's name; ul.cfg is not touched and nothing else is left.
TEST_P(IsoAddOfKind, WritesThePlainDataUnderTheStylesName)
{
    const auto& [kind, naming] = GetParam();
    Tmpfs drive("32m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string iso = PlainImage(images, "plain.iso", 7);
    const std::string image = kind.Make(iso, images);

    const auto run = AddIso(IsoRequest(image, drive.Path(), "Great Game", kind.Media, naming.Style));

    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    const std::string folder = drive.File(ImageFolderName(kind.Media));
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{ImageFolderName(kind.Media)});
    EXPECT_EQ(ListNames(folder), std::vector<std::string>{naming.FileName});
    EXPECT_TRUE(ReadBytes(folder + "/" + naming.FileName) == ReadBytes(iso));
    ASSERT_FALSE(run->Report.Progresses.empty());
    // The texts speak of the one file, never of parts.
    EXPECT_TRUE(run->Report.Progresses.front().Text.StartsWith(wxT("Writing the image file -> ")))
        << run->Report.Progresses.front().Text;
    EXPECT_NE(std::find(run->Report.Statuses.begin(), run->Report.Statuses.end(),
                        wxT("Writing the image file.")),
              run->Report.Statuses.end());
}

INSTANTIATE_TEST_SUITE_P(Kinds, IsoAddOfKind,
                         ::testing::Combine(::testing::ValuesIn(Kinds), ::testing::ValuesIn(Namings)),
                         IsoAddCaseName);

// A FAT drive matches the folder's name in any case: a "dvd" already there takes the game, no
// "DVD" is made beside it, and the loader's cache in it goes.
TEST(IsoAddOnFat32, UsesTheLowerCaseFolderThereAndDropsTheLoadersCache)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    const std::string drive = fat.MountPoint();
    ASSERT_EQ(::mkdir((drive + "/dvd").c_str(), 0755), 0);
    WriteBytes(drive + "/dvd/games.bin", "cache");
    TempDir images;
    const std::string iso = PlainImage(images, "plain.iso", 3);

    const auto run = AddIso(IsoRequest(iso, drive, "Great Game"));

    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    const std::vector<std::string> names = ListNames(drive);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DVD"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "dvd"), 1);
    EXPECT_EQ(ListNames(drive + "/dvd"), std::vector<std::string>{"SLUS_209.46.Great Game.iso"});
    EXPECT_TRUE(ReadBytes(drive + "/dvd/SLUS_209.46.Great Game.iso") == ReadBytes(iso));
    ASSERT_TRUE(fat.Unmount());
    const CommandOutput fsck = fat.Fsck();
    EXPECT_EQ(fsck.Status, 0) << fsck.Text;
}

namespace {

// A plain image of 4 GiB that takes no room: its volume, then a hole.
std::string FourGiBImage(const TempDir& dir)
{
    const std::string iso = dir.File("huge.iso");
    MakeGameImage(iso, SystemCnfText(BootId), 4096, 1);
    EXPECT_EQ(::truncate(iso.c_str(), std::int64_t(Fat32FileLimit) + 1), 0);
    return iso;
}

} // namespace

// On FAT32 the refusal comes before anything is made on the drive.
TEST(IsoAddOfFourGiB, IsRefusedOnFat32)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    TempDir images;

    const auto run = AddIso(IsoRequest(FourGiBImage(images), fat.MountPoint(), "Huge Game"));

    EXPECT_FALSE(run->Result);
    EXPECT_NE(run->Report.FailureText().find("is larger than a FAT32 file can be; add it as split parts."),
              std::string::npos)
        << run->Report.FailureText();
    EXPECT_FALSE(PathExists(fat.MountPoint() + "/DVD"));
}

// Elsewhere the size is no refusal: only the drive's room is.
TEST(IsoAddOfFourGiB, IsNoFat32RefusalElsewhere)
{
    Tmpfs drive("8m");
    REQUIRE_TMPFS(drive);
    TempDir images;

    const auto run = AddIso(IsoRequest(FourGiBImage(images), drive.Path(), "Huge Game"));

    EXPECT_FALSE(run->Result);
    EXPECT_EQ(run->Report.FailureText().find("FAT32"), std::string::npos) << run->Report.FailureText();
    EXPECT_FALSE(PathExists(drive.File("DVD"))) << "the DVD folder the run made stays";
}

// The drive fills up while the file is written: the run fails naming the reason and leaves no
// ".new" (nor any other file) in the folder.
TEST(IsoAddFaults, AFullDriveLeavesNoNewFile)
{
    Tmpfs drive("240m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string iso = PlainImage(images, "big.iso", 5);
    ASSERT_EQ(::truncate(iso.c_str(), 200 << 20), 0);  // a sparse tail: quick to read
    ConversionFaultReport report([&] { ASSERT_TRUE(drive.FillLeaving("other-writer.bin", 0)); });

    EXPECT_FALSE(RunConversion(IsoRequest(iso, drive.Path(), "Big Game"), report));

    ASSERT_TRUE(report.ActionRan);
    ASSERT_EQ(report.Failures.size(), 1u);
    EXPECT_NE(report.Failures[0].find("No space left on device"), std::string::npos)
        << report.Failures[0];
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{"other-writer.bin"})
        << "the DVD folder the run made stays";
}

// A stop while the file is written removes it: no ".new", no file of the name, no failure.
TEST(IsoAddFaults, ACancelLeavesNoNewFile)
{
    Tmpfs drive("32m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string iso = PlainImage(images, "game.iso", 5, 4u << 20);
    ConversionRequest request = IsoRequest(iso, drive.Path(), "Game");
    request.TextPause = std::chrono::milliseconds(200);  // the stop arrives while it is written
    RecordingReport report;
    report.OnStatus = [&report](const wxString& text) {
        if (text == wxT("Writing the image file."))
            report.Stop = true;
    };

    EXPECT_FALSE(RunConversion(request, report));

    EXPECT_TRUE(report.Failures.empty()) << report.FailureText();
    EXPECT_TRUE(ListNames(drive.Path()).empty()) << "the DVD folder the run made stays";
}

// A name the FAT drive cannot hold is refused before the folder is made.
TEST(IsoAddFaults, ANameFatCannotHoldIsRefused)
{
    Tmpfs drive("8m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string iso = PlainImage(images, "game.iso", 5);

    const auto run = AddIso(IsoRequest(iso, drive.Path(), "Game: Part 2"));

    EXPECT_FALSE(run->Result);
    EXPECT_NE(run->Report.FailureText().find("which a FAT drive does not allow"), std::string::npos)
        << run->Report.FailureText();
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{});
}

// Added again, the game's file is the new image whole; while the new one is written, the old
// one is still whole under the name, and the new one is under ".new" beside it.
TEST(IsoAddFaults, AReAddReplacesTheOldFileOnlyOnceTheNewOneIsWhole)
{
    Tmpfs drive("32m");
    REQUIRE_TMPFS(drive);
    TempDir images;
    const std::string oldIso = PlainImage(images, "old.iso", 1);
    const std::string newIso = PlainImage(images, "new.iso", 2);
    ASSERT_TRUE(AddIso(IsoRequest(oldIso, drive.Path(), "Game"))->Result);
    const std::string file = drive.File("DVD/SLUS_209.46.Game.iso");
    WriteBytes(drive.File("DVD/games.bin"), "cache");

    std::string heldDuringCopy;
    bool newBeside = false;
    ConversionFaultReport report([&] {
        heldDuringCopy = ReadBytes(file);
        newBeside = PathExists(file + ".new");
    });
    ConversionRequest request = IsoRequest(newIso, drive.Path(), "Game");
    request.TextPause = std::chrono::milliseconds(200);  // the file is looked at while written
    EXPECT_TRUE(RunConversion(request, report));

    EXPECT_TRUE(report.Failures.empty()) << report.Failures.front();
    EXPECT_TRUE(heldDuringCopy == ReadBytes(oldIso));
    EXPECT_TRUE(newBeside);
    EXPECT_TRUE(ReadBytes(file) == ReadBytes(newIso));
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{"SLUS_209.46.Game.iso"});
}
