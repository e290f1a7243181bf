// SPDX-License-Identifier: GPL-3.0-or-later
// add: the whole conversion and registration from a terminal, its failures and its cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>

#include "CliDrive.h"
#include "CliRunner.h"
#include "Commands.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "DiscImages.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

// A PS2 image booting SLUS_203.12, and an empty drive folder.
bool MakeGameAndDrive(const std::string& image, const std::string& drive)
{
    // The image comes first, so a failure there leaves no folder behind. mkdir also fails on a
    // folder that exists, so drive must be a path not yet used.
    return MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")},
                                {"DATA.BIN", std::string(300000, 'z')}}) &&
           ::mkdir(drive.c_str(), 0755) == 0;
}

// Add, list, check and export run in turn on one drive, so each later command judges what add left
// in the folder.
TEST(CliAdd, ExportAfterAddGivesTheImageByteForByte)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    const std::string drive = work.File("drive");
    ASSERT_TRUE(MakeGameAndDrive(image, drive));

    const CliResult added = RunCli({"add", drive, image, "--name", "Test Game", "--media", "CD"});
    ASSERT_TRUE(added.Exited);
    ASSERT_EQ(added.Status, 0) << added.Err;
    // The whole output is compared: progress belongs on the error stream, so that a script reading
    // standard output gets this line alone.
    EXPECT_EQ(added.Out, "Game added to the current list.\n");
    EXPECT_NE(added.Err.find("Writing game parts: "), std::string::npos) << added.Err;
    EXPECT_NE(added.Err.find(" %"), std::string::npos) << added.Err;
    EXPECT_EQ(added.Err.find('\r'), std::string::npos) << "no bar redraws when not on a terminal";

    const auto games = nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]["name"], "Test Game");
    EXPECT_EQ(games[0]["media"], "CD");
    EXPECT_EQ(games[0]["boot_id"], "SLUS_203.12");
    // The image is little more than its 300000 bytes of filler, far below the 1073741824 bytes of
    // a full part, so one part holds it.
    EXPECT_EQ(games[0]["parts"], 1);
    EXPECT_EQ(games[0]["size"], ReadBytes(image).size());
    EXPECT_EQ(RunCli({"check", drive}).Status, 0);

    const std::string output = work.File("back.iso");
    const CliResult exported = RunCli({"export", drive, "Test Game", output});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both images.
    EXPECT_TRUE(ReadBytes(output) == ReadBytes(image)) << "the exported image differs";
}

// --layout iso: one ISO file in CD/, named in the chosen style, the image's bytes; no ul.cfg.
TEST(CliAdd, ToTheIsoLayoutWritesOneFileInTheMediasFolder)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    const std::string drive = work.File("drive");
    ASSERT_TRUE(MakeGameAndDrive(image, drive));

    const CliResult added = RunCli({"add", drive, image, "--name", "Test Game", "--media", "CD",
                                    "--layout", "iso", "--naming", "title"});

    ASSERT_TRUE(added.Exited);
    ASSERT_EQ(added.Status, 0) << added.Err;
    EXPECT_EQ(added.Out, "Game added as an image file.\n");
    // Exact lists, here and for CD/, also fail on a part or temporary file that the add left
    // beside its result.
    EXPECT_EQ(ListNames(drive), std::vector<std::string>{"CD"});
    EXPECT_EQ(ListNames(drive + "/CD"), std::vector<std::string>{"Test Game.iso"});
    EXPECT_TRUE(ReadBytes(drive + "/CD/Test Game.iso") == ReadBytes(image));
}

// Nobody reads the check texts of a terminal run as they come; the dialog's run waits after each.
TEST(CliAdd, RunWaitsAfterNoText)
{
    EXPECT_EQ(AddRequest().TextPause, std::chrono::milliseconds(0));
    // The default is pinned as well: if it were zero, the line above would pass without AddRequest
    // setting anything.
    EXPECT_EQ(ConversionRequest{}.TextPause, std::chrono::milliseconds(50));
}

TEST(CliAdd, MediaDefaultsToDvd)
{
    // The source image lies in the drive folder itself here, so the add reads from and writes to
    // the same directory.
    TempDir drive;
    const std::string image = drive.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLES_500.01")}}));
    ASSERT_EQ(RunCli({"add", drive.Path(), image, "--name", "Default"}).Status, 0);
    EXPECT_EQ(nlohmann::json::parse(RunCli({"list", drive.Path(), "--json"}).Out)[0]["media"],
              "DVD");
}

// A BIN/CUE is registered as a CD unless --media says otherwise; a ZSO, like an ISO, as a DVD.
// Either way the exported game is the plain image.
TEST(CliAdd, DiscImagesConvertWithTheirMediaAndExportAsThePlainImage)
{
    TempDir work;
    const std::string iso = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLES_512.34")},
                                   {"DATA.BIN", std::string(300000, 'q')}}));
    // Raw frames of 2352 bytes carry 2048 bytes of file system data each, so the export can equal
    // the ISO only if the conversion strips the rest of every frame.
    ASSERT_TRUE(WriteRawTrack(iso, work.File("Game (Track 1).bin"), RawMode::Mode2_2352));
    // At 75 frames a second, the sheet's INDEX 01 at 00:02:00 is frame 150 of this file: of the
    // 200 frames, 150 are the gap before the track and 50 its sound. None may reach the exported
    // image.
    AppendAudioFrames(work.File("Game (Track 2).bin"), 200);
    WriteBytes(work.File("Game.cue"),
               "FILE \"Game (Track 1).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n"
               "    INDEX 01 00:00:00\r\nFILE \"Game (Track 2).bin\" BINARY\r\n"
               "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n");
    ASSERT_TRUE(WriteCompressed(iso, work.File("game.zso"), {Packing::Lz4, 2, 8192}));

    // Media holds complete arguments, so an empty vector leaves --media off the command line and
    // the program has to choose by itself.
    struct Add {
        std::string Image, Name;
        std::vector<std::string> Media;
        const char* Expected;
    };
    const Add adds[] = {{work.File("Game.cue"), "Cue Game", {}, "CD"},
                        {work.File("Game.cue"), "Cue As Dvd", {"--media", "DVD"}, "DVD"},
                        {work.File("game.zso"), "Zso Game", {}, "DVD"}};
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    for (const Add& add : adds) {
        SCOPED_TRACE(add.Name);
        std::vector<std::string> args{"add", drive, add.Image, "--name", add.Name};
        args.insert(args.end(), add.Media.begin(), add.Media.end());
        const CliResult added = RunCli(args);
        ASSERT_EQ(added.Status, 0) << added.Err;
        // Both adds of the sheet must warn, also the one forced to DVD; the ZSO has no tracks, so
        // no warning is looked for there.
        if (add.Image == work.File("Game.cue")) {
            EXPECT_NE(added.Err.find("warning: The sheet's second track is not part of the game"),
                      std::string::npos) << added.Err;
        }
        const std::string output = work.File(add.Name + ".iso");
        ASSERT_EQ(RunCli({"export", drive, add.Name, output}).Status, 0);
        EXPECT_TRUE(ReadBytes(output) == ReadBytes(iso)) << "the exported image differs";
    }
    const auto games = nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out);
    // The count has to be asserted before the loop: games is a const JSON array, and indexing one
    // past its end is undefined.
    ASSERT_EQ(games.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(games[i]["media"], adds[i].Expected) << adds[i].Name;
        // Games are expected in the order they were added, so game i belongs to adds[i]. The size
        // is that of the plain ISO, neither the raw track's nor the compressed file's.
        EXPECT_EQ(games[i]["size"], ReadBytes(iso).size()) << adds[i].Name;
    }
}

// --media names the media in any case, and wins over the CD a BIN/CUE would choose.
TEST(CliAdd, MediaIsNamedInAnyCase)
{
    TempDir work;
    const std::string iso = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLES_512.34")}}));
    ASSERT_TRUE(WriteRawTrack(iso, work.File("Game.bin"), RawMode::Mode2_2352));
    WriteBytes(work.File("Game.cue"),
               "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    struct Add {
        std::string Image, Name, Media;
        const char* Expected;
    };
    // Each row asks for the media its image would not get by default: CD for the ISO, DVD for the
    // sheet. A run that ignored --media would fail on all three.
    const Add adds[] = {{iso, "Lower Cd", "cd", "CD"},
                        {iso, "Mixed Cd", "Cd", "CD"},
                        {work.File("Game.cue"), "Mixed Dvd", "dVd", "DVD"}};
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    for (const Add& add : adds) {
        const CliResult added =
            RunCli({"add", drive, add.Image, "--name", add.Name, "--media", add.Media});
        ASSERT_EQ(added.Status, 0) << add.Name << ": " << added.Err;
    }
    const auto games = nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out);
    ASSERT_EQ(games.size(), std::size(adds));
    for (std::size_t i = 0; i < std::size(adds); ++i)
        EXPECT_EQ(games[i]["media"], adds[i].Expected) << adds[i].Name;
}

// One way for an add to fail. Make is a plain function pointer, so the lambdas in the table cannot
// capture anything and get the image path as their argument.
struct BadAdd {
    const char* Title;
    void (*Make)(const std::string& image);  // what lies at the image path
    const char* Error;
};

// Test lines name the case, not its bytes.
void PrintTo(const BadAdd& value, std::ostream* out)
{
    *out << value.Title;
}

class CliAddFails : public ::testing::TestWithParam<BadAdd> {};

// The drive already lists a game, so the test can tell a list left alone from one that was emptied
// or rewritten: its bytes are taken before the add and compared afterwards.
TEST_P(CliAddFails, WithTheConversionsMessageAndTheDriveUntouched)
{
    TempDir work;
    const std::string image = work.File("input.iso");
    GetParam().Make(image);
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    // This game has a record but no part file, which is why ul.cfg is the one name expected in the
    // folder at the end.
    const GameEntry existing = Record("Existing", "SLUS_203.12", 1);
    WriteListFile(drive, {existing});
    const std::string before = ReadBytes(drive + "/ul.cfg");

    const CliResult result = RunCli({"add", drive, image, "--name", "New Game"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    // The message is searched for, not compared whole, because more may follow it, such as the
    // line naming a missing image.
    EXPECT_NE(result.Err.find(std::string("zandrel-cli: ") + GetParam().Error), std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(ListNames(drive), std::vector<std::string>{"ul.cfg"});
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), before);
}

// Each case gets one step further than the one before: no file at all, a file that is no ISO, and
// an ISO without SYSTEM.CNF. The texts must match the program's letter for letter.
const BadAdd BadAdds[] = {
    {"MissingImage", [](const std::string&) {}, "File does'nt exist."},
    {"TextFile", [](const std::string& image) { WriteBytes(image, "not an image\n"); },
     "This is not a valid iso file."},
    {"IsoWithoutSystemCnf",
     [](const std::string& image) { MakeIsoImage(image, {{"README.TXT", "hello"}}); },
     "This is not a valid PS2 iso file."},
};

// Titles become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, CliAddFails, ::testing::ValuesIn(BadAdds),
                         [](const auto& info) { return std::string(info.param.Title); });

// Among many adds in a script, the message alone would not say which image is missing.
TEST(CliAdd, MissingImageIsNamedOnTheLineAfterTheMessage)
{
    TempDir work;
    const std::string image = work.File("gone.iso");
    const CliResult result = RunCli({"add", work.Path(), image, "--name", "G"});
    EXPECT_EQ(result.Status, 1);
    // Message, line break and path are sought as one string, so nothing may be printed between
    // them.
    EXPECT_NE(result.Err.find("zandrel-cli: File does'nt exist.\n" + image + "\n"),
              std::string::npos)
        << result.Err;
}

TEST(CliAdd, MissingFolderFails)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")}}));
    const CliResult result = RunCli({"add", work.File("gone"), image, "--name", "G"});
    EXPECT_EQ(result.Status, 1);
    // The image is valid here, so the failure can come from the folder alone; the text is the
    // system's own for ENOENT.
    EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
}

// Ctrl-C, a kill, or the terminal closing under the copy: each ends the add by itself.
class CliAddStop : public ::testing::TestWithParam<int> {};

TEST_P(CliAddStop, LeavesNoPartAndNoRecord)
{
    TempDir work;
    const std::string image = work.File("big.iso");
    // The last argument is 3 * 1073741824 = 3221225472, more than a 32-bit int holds, hence the
    // 64-bit cast. A small image could be finished before the polling below ever sees a part
    // growing.
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")}},
                             IsoTool::Genisoimage, 3 * static_cast<std::int64_t>(FullPart)));
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    WriteListFile(drive, {Record("Existing", "SLES_500.01", 1)});
    const std::string before = ReadBytes(drive + "/ul.cfg");

    CliChild child({"add", drive, image, "--name", "Big Game"});
    ASSERT_TRUE(child.Started());
    // Interrupt once the copy is under way: a part file has bytes in it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool copying = false;
    // Three things end the wait: a part with bytes in it, the child's exit, or the deadline. The
    // assertion after the loop lets just the first go on to the signal.
    while (!copying && child.Running() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : ListNames(drive)) {
            struct stat info {};
            // Once true, copying stays true whatever names follow. ul.cfg is left out because it
            // has held a record from the start, and a file that vanishes before stat simply does
            // not count.
            copying = copying || (name.rfind("ul.", 0) == 0 && name != "ul.cfg" &&
                                  ::stat((drive + "/" + name).c_str(), &info) == 0 &&
                                  info.st_size > 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(copying) << "the copy never started";
    child.Signal(GetParam());
    const CliResult result = child.Wait();
    ASSERT_TRUE(result.Exited) << "the program must end by itself, not die of the signal";
    // Shells report a process killed by a signal as 128 plus its number, and the program returns
    // the same by a normal exit: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
    EXPECT_EQ(result.Status, 128 + GetParam()) << result.Err;
    EXPECT_NE(result.Err.find("cancelled"), std::string::npos) << result.Err;
    // The part seen growing above must be gone again, and the list must still have its old bytes.
    EXPECT_EQ(ListNames(drive), std::vector<std::string>{"ul.cfg"});
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), before);
}

// sigabbrev_np, a GNU extension, gives the name without its SIG prefix, so the cases end in INT,
// TERM and HUP.
INSTANTIATE_TEST_SUITE_P(Signals, CliAddStop, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Another zandrel holds the drive (here the test, through the same lock): the add waits, says so
// on a line of its own also where no progress is drawn, and then adds the game.
TEST(CliAdd, WaitsForAnotherWriterOnALineAndThenAdds)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")}}));
    const std::string drive = work.File("drive");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    const DriveFolder folder(wxString::FromUTF8(drive));
    int error = 0;
    // Taken before the child starts, so the child cannot get the drive first.
    FolderLock other = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(other.Held()) << error;

    CliChild child({"add", drive, image, "--name", "Game"});
    ASSERT_TRUE(child.Started());
    // The child needs this time to start, meet the lock and print its waiting line. Released too
    // early, the lock would be free when the child tries it, and the text expected below would
    // never appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(ListNames(drive).empty()) << "the add wrote while another held the drive";
    // This has to come before Wait(): the child is waiting for the lock, so the other order would
    // leave each waiting for the other.
    other.Release();
    const CliResult result = child.Wait();
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Err.find("Waiting for another zandrel on this drive ...\n"), std::string::npos)
        << result.Err;
    // The part's file name depends on the game's name and boot id, so the test builds the same
    // record again to get it; index 0 is the first part.
    EXPECT_EQ(ListNames(drive), (std::vector<std::string>{
                                    PartName(Record("Game", "SLUS_203.12", 1), 0), "ul.cfg"}));
}

} // namespace
