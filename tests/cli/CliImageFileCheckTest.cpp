// SPDX-License-Identifier: GPL-3.0-or-later
// check on the image files of DVD/ and CD/, on tmpfs: each judged whole, of its volume's size,
// named with its disc's boot id and within the loader's name limit, a PS2 disc, the same disc
// kept twice named on each copy, and what an interrupted add left there named as a leftover.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliDrive.h"
#include "CliRunner.h"
#include "DiscImages.h"
#include "IsoImage.h"
#include "TempDir.h"
#include "Tmpfs.h"

namespace {

// Checks what the check command says of image files on a drive. Each case is a function that fills
// the drive and returns the text it expects, since sizes in that text are known only once the
// image is built; the test then runs check, drops the Drive section and compares the rest and the
// exit status. Discs are built in a separate work folder and copied in, so that the drive holds
// nothing but what the case puts there. A last test reads the same kind of findings from the JSON
// output.
const std::string Id = "SLUS_209.46";
// tmpfs tells no file's layout: a verdict says so, as it does for split games there.
const std::string Untold = " (the file system cannot tell whether each part is one run)";

// Builds one image per boot id and returns the same file on later calls, so copies put in two
// places are the same disc. The boot id is written into SYSTEM.CNF, where the disc itself states
// it.
std::string MakeDisc(const TempDir& work, const std::string& bootId = Id)
{
    const std::string iso = work.File(bootId + ".iso");
    if (!std::filesystem::exists(iso))
        MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(bootId)}});
    return iso;
}

// `name` includes the folder, as in DVD/Title.iso, which is made when missing. copy_file throws
// when the target exists, so a case cannot overwrite its own file by mistake.
void Put(const std::string& drive, const std::string& name, const std::string& from)
{
    std::filesystem::create_directories(std::filesystem::path(drive + "/" + name).parent_path());
    std::filesystem::copy_file(from, drive + "/" + name);
}

std::uint64_t SizeOf(const std::string& path)
{
    return std::filesystem::file_size(path);
}

struct ImageCheckCase {
    const char* Label;
    // Fills the drive; gives the check's text after its Drive section.
    std::function<std::string(const std::string& drive, const TempDir& work)> Fill;
    // Expected exit status: 0 when all games are sound, 1 when there is a finding or a leftover.
    int Status;
    bool Begins = false;  // the text begins so (it goes on with a size in the user's units)
};

const ImageCheckCase Cases[] = {
    {"SoundIso",
     [](const std::string& drive, const TempDir& work) {
         // The title shown is the file name without boot id and extension: SLUS_209.46.Title.iso
         // gives Title.
         Put(drive, "DVD/SLUS_209.46.Title.iso", MakeDisc(work));
         return std::string("Title (DVD/SLUS_209.46.Title.iso): sound" + Untold + "\n");
     },
     0},
    {"SoundZso",
     [](const std::string& drive, const TempDir& work) {
         // No error when the folder is there already, as it is here: the test makes CD before it
         // calls Fill.
         std::filesystem::create_directory(drive + "/CD");
         WriteCompressed(MakeDisc(work), drive + "/CD/Title.zso", {Packing::Lz4, 0, 2048});
         return std::string("Title (CD/Title.zso): sound" + Untold + "\n");
     },
     0},
    {"SizeNotWholeSectors",
     [](const std::string& drive, const TempDir& work) {
         Put(drive, "DVD/Title.iso", MakeDisc(work));
         // The image as built has exactly the size its volume declares, so this is the number the
         // message must give as declared.
         const std::uint64_t declared = SizeOf(drive + "/DVD/Title.iso");
         // 100 extra bytes break two rules at once, whole sectors and the declared size, so two
         // findings are expected, in this order.
         AppendBytes(drive + "/DVD/Title.iso", std::string(100, 'x'));
         const std::string size = std::to_string(declared + 100);
         return "Title (DVD/Title.iso): NOT SOUND" + Untold + "\n  its data holds " + size +
                " bytes, not a whole number of 2048-byte sectors\n  its data holds " + size +
                " bytes, more than the " + std::to_string(declared) + " its volume declares\n";
     },
     1},
    {"ShorterThanItsVolume",
     [](const std::string& drive, const TempDir& work) {
         Put(drive, "DVD/Title.iso", MakeDisc(work));
         const std::uint64_t declared = SizeOf(drive + "/DVD/Title.iso");
         // 8192 is four sectors of 2048 bytes: the size stays a whole number of sectors, and the
         // cut is the one thing left to report.
         std::filesystem::resize_file(drive + "/DVD/Title.iso", declared - 8192);
         return "Title (DVD/Title.iso): NOT SOUND" + Untold + "\n  its data holds " +
                std::to_string(declared - 8192) + " bytes, fewer than the " +
                std::to_string(declared) + " its volume declares: the image is cut short\n";
     },
     1},
    {"BootIdOfTheNameDiffers",
     [](const std::string& drive, const TempDir& work) {
         // The boot id in the name has the right form but is not the disc's; the title is still
         // taken from what follows it.
         Put(drive, "DVD/SLES_500.00.Title.iso", MakeDisc(work));
         return std::string("Title (DVD/SLES_500.00.Title.iso): NOT SOUND" + Untold + "\n  its name says the "
                            "boot id \"SLES_500.00\", its disc says \"SLUS_209.46\": the loader "
                            "keys a game's settings and art by the name's\n");
     },
     1},
    {"NameOver64Bytes",
     [](const std::string& drive, const TempDir& work) {
         // 12 bytes for the boot id and its dot, 54 for the title and 4 for .iso make 70, over the
         // limit of 64.
         const std::string title(54, 't');
         Put(drive, "CD/SLUS_209.46." + title + ".iso", MakeDisc(work));
         return title + " (CD/SLUS_209.46." + title +
                ".iso): NOT SOUND" + Untold + "\n  its file name is 70 bytes long: some loader versions list "
                "no file name over 64 bytes (nor any after it); rename it shorter\n";
     },
     1},
    {"NotAPs2Disc",
     [](const std::string& drive, const TempDir& work) {
         // A well-formed image without SYSTEM.CNF, so that what fails is the kind of disc and not
         // the file.
         const std::string plain = work.File("plain.iso");
         MakeIsoImage(plain, {{"README.TXT", "no console's"}});
         Put(drive, "DVD/Plain.iso", plain);
         return std::string("Plain (DVD/Plain.iso): NOT SOUND" + Untold + "\n  not a PS2 disc\n");
     },
     1},
    {"SameDiscInBothLayouts",
     [](const std::string& drive, const TempDir& work) {
         // Adds the disc as a split game first. Each copy's finding names the other: the split
         // game by its title, the image by its path.
         EXPECT_EQ(RunCli({"add", drive, MakeDisc(work), "--name", "Split"}).Status, 0);
         Put(drive, "DVD/Title.iso", MakeDisc(work));
         return std::string("Split: NOT SOUND" + Untold + "\n  the same disc (boot id \"SLUS_209.46\") as "
                            "\"DVD/Title.iso\": the loader lists it twice\nTitle (DVD/Title.iso): "
                            "NOT SOUND" + Untold + "\n  the same disc (boot id \"SLUS_209.46\") as \"Split\": "
                            "the loader lists it twice\n");
     },
     1},
    {"SameDiscTwiceInOneFolder",
     [](const std::string& drive, const TempDir& work) {
         Put(drive, "DVD/A.iso", MakeDisc(work));
         Put(drive, "DVD/B.iso", MakeDisc(work));
         // A disc with another boot id, to show that it stays sound beside the pair. It is put
         // last but expected first, as CD/ is reported before DVD/.
         Put(drive, "CD/Other.iso", MakeDisc(work, "SLES_500.00"));
         return std::string("Other (CD/Other.iso): sound" + Untold + "\nA (DVD/A.iso): NOT SOUND" + Untold + "\n  the same "
                            "disc (boot id \"SLUS_209.46\") as \"DVD/B.iso\": the loader lists it "
                            "twice\nB (DVD/B.iso): NOT SOUND" + Untold + "\n  the same disc (boot id "
                            "\"SLUS_209.46\") as \"DVD/A.iso\": the loader lists it twice\n");
     },
     1},
    {"LeftoversOfAnInterruptedAdd",
     [](const std::string& drive, const TempDir& work) {
         // The suffix .new keeps the file from being counted as a game, although it holds a whole
         // disc; hence "No games." at the start.
         Put(drive, "DVD/Title.iso.new", MakeDisc(work));
         // An add stopped before its first byte leaves an empty file, which must be named as well.
         WriteBytes(drive + "/CD/Killed.iso.new", "");
         return "No games.\nLeftovers of an interrupted add (new parts never put in place):\n  "
                "DVD/Title.iso.new\n  CD/Killed.iso.new\nThey take ";
     },
     1, true},
};

void PrintTo(const ImageCheckCase& c, std::ostream* out)
{
    *out << c.Label;
}

class ImageFileCheck : public testing::TestWithParam<ImageCheckCase> {};

TEST_P(ImageFileCheck, NamesWhatIsWrongWithEachImageFile)
{
    // A fresh file system for each case, large enough for two or three of these small discs.
    Tmpfs drive("16m");
    REQUIRE_TMPFS(drive);
    TempDir work;
    // Needed by the case that writes straight into CD/; Put makes its own folders.
    std::filesystem::create_directory(drive.File("CD"));
    const std::string expected = GetParam().Fill(drive.Path(), work);
    const CliResult result = RunCli({"check", drive.Path()});
    // The Drive section tells of the file system itself, which is not what these cases are about.
    const std::string text = AfterDriveSection(result.Out);
    if (GetParam().Begins)
        EXPECT_EQ(text.substr(0, expected.size()), expected) << result.Err;
    else
        EXPECT_EQ(text, expected) << result.Err;
    EXPECT_EQ(result.Status, GetParam().Status);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageFileCheck, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ImageCheckCase>& info) {
                             return std::string(info.param.Label);
                         });

} // namespace

namespace {

// --json: an image file's game says its layout and file beside every field a split game's has,
// its findings among the problems, untranslated.
TEST(ImageFileCheckJson, GivesTheLayoutTheFileAndTheFindings)
{
    // An ordinary temporary folder will do here: the layout fields are checked for being there,
    // not for their values.
    TempDir drive;
    TempDir work;
    // The name says SLES_500.00 while the disc says SLUS_209.46, which gives the image its one
    // finding.
    Put(drive.Path(), "DVD/SLES_500.00.Title.iso", MakeDisc(work));
    ASSERT_EQ(RunCli({"add", drive.Path(), MakeDisc(work), "--name", "Split"}).Status, 0);
    const CliResult result = RunCli({"check", drive.Path(), "--json"});
    EXPECT_EQ(result.Status, 1);
    // Taken as a copy, because the parsed document is a temporary that ends with this statement.
    const nlohmann::json games = nlohmann::json::parse(result.Out)["games"];
    ASSERT_EQ(games.size(), 2u) << games;
    // Split games come before image files, so the indexes 0 and 1 are fixed.
    EXPECT_EQ(games[0]["game_layout"], "split");
    EXPECT_FALSE(games[0].contains("file"));
    const nlohmann::json& image = games[1];
    EXPECT_EQ(image["game_layout"], "iso");
    EXPECT_EQ(image["file"], "DVD/SLES_500.00.Title.iso");
    EXPECT_EQ(image["name"], "Title");
    // The boot id given is the name's, not the disc's. The image therefore does not count as the
    // same disc as the split game, and one problem is expected below, not two.
    EXPECT_EQ(image["boot_id"], "SLES_500.00");
    // Zero, as an image file is not cut into parts; its single file still appears under "files".
    EXPECT_EQ(image["parts"], 0);
    EXPECT_EQ(image["sound"], false);
    for (const char* field : {"layout_known", "layout", "pieces", "notes"})
        EXPECT_TRUE(image.contains(field)) << field;
    ASSERT_EQ(image["files"].size(), 1u);
    EXPECT_EQ(image["files"][0]["name"], "DVD/SLES_500.00.Title.iso");
    EXPECT_EQ(image["files"][0]["present"], true);
    EXPECT_EQ(image["files"][0]["size"],
              SizeOf(drive.File("DVD/SLES_500.00.Title.iso")));
    ASSERT_EQ(image["problems"].size(), 1u) << image;
    // rfind at position 0 tests the beginning alone, leaving the rest of the sentence to the text
    // cases above.
    EXPECT_EQ(image["problems"][0].get<std::string>().rfind("its name says the boot id", 0), 0u);
}

} // namespace
