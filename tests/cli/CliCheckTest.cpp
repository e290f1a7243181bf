// SPDX-License-Identifier: GPL-3.0-or-later
// check: every record's parts there, cut right, named safely, alone and lying in one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

struct Broken {
    const char* Title;
    GameEntry Game;
    void (*Spoil)(const std::string& folder, const GameEntry& game);
    const char* Problem;  // part of the line that names what is wrong; @N: part N's name
};

// Test lines name the case, not its bytes.
void PrintTo(const Broken& value, std::ostream* out)
{
    *out << value.Title;
}

std::string Expected(const Broken& broken)
{
    std::string text = broken.Problem;
    const auto at = text.find('@');
    if (at != std::string::npos)
        text.replace(at, 2, PartName(broken.Game, static_cast<unsigned>(text[at + 1] - '0')));
    return text;
}

const GameEntry TwoParts = Record("Two Parts", "SLUS_203.12", 2);

class CheckFindsTheFault : public ::testing::TestWithParam<Broken> {};

TEST_P(CheckFindsTheFault, NamesTheGameAndTheProblem)
{
    TempDir drive;
    const GameEntry sound = Record("Sound Game", "SCES_500.01", 1);
    WriteListFile(drive.Path(), {sound, GetParam().Game});
    WriteSmallGame(drive.Path(), sound, 4096);
    GetParam().Spoil(drive.Path(), GetParam().Game);

    const CliResult result = RunCli({"check", drive.Path()});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1) << result.Out;
    EXPECT_NE(result.Out.find("Sound Game: sound"), std::string::npos) << result.Out;
    const std::string name = NameBytes(GetParam().Game);
    EXPECT_NE(result.Out.find(name + ": NOT SOUND\n  "), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find(Expected(GetParam())), std::string::npos) << result.Out;
}

// Parts of 2^30 bytes are written sparse: only their names and sizes matter here.
const Broken BrokenGames[] = {
    {"MissingPart", TwoParts,
     [](const std::string& folder, const GameEntry& game) {
         WritePart(folder, game, 1, 5000, "x");  // part 00 is missing
     },
     "part \"@0\" is missing"},
    {"ShortFirstPart", TwoParts,
     [](const std::string& folder, const GameEntry& game) {
         WritePart(folder, game, 0, FullPart - 1, "x");
         WritePart(folder, game, 1, 10, "x");
     },
     "holds 1073741823 bytes, not 1073741824"},
    {"EmptyLastPart", Record("Empty Last", "SLUS_203.12", 1),
     [](const std::string& folder, const GameEntry& game) { WritePart(folder, game, 0, 0); },
     "the last part \"@0\" holds 0 bytes"},
    {"StrayPart", Record("Stray", "SLUS_203.12", 1),
     [](const std::string& folder, const GameEntry& game) {
         WriteSmallGame(folder, game, 10);
         WritePart(folder, game, 7, 10, "x");
     },
     "stray file \"@7\" beyond the game's parts"},
    {"UnsafeBootId", Record("Escape", "../../x", 1),
     [](const std::string&, const GameEntry&) {}, "holds a character a file name cannot hold"},
    {"NoParts", Record("No Parts", "SLUS_203.12", 0),
     [](const std::string&, const GameEntry&) {}, "the record has no parts"},
};

INSTANTIATE_TEST_SUITE_P(Cli, CheckFindsTheFault, ::testing::ValuesIn(BrokenGames),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(CliCheck, SoundGamesPass)
{
    TempDir drive;
    const GameEntry a = Record("Game A", "SLUS_203.12", 1);
    const GameEntry b = Record("Game B", "SLUS_203.12", 1, MediaCD);
    WriteListFile(drive.Path(), {a, b});
    WriteSmallGame(drive.Path(), a, 70000);
    WriteSmallGame(drive.Path(), b, 1);
    const CliResult result = RunCli({"check", drive.Path(), "--json"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Out;
    const auto games = nlohmann::json::parse(result.Out)["games"];
    ASSERT_EQ(games.size(), 2u);
    for (const auto& game : games) {
        EXPECT_EQ(game["sound"], true);
        EXPECT_TRUE(game["problems"].empty());
        ASSERT_EQ(game["files"].size(), 1u);
        EXPECT_EQ(game["files"][0]["present"], true);
        // Whatever the file system, a layout it reports is one run; one it cannot tell is null.
        if (!game["files"][0]["runs"].is_null()) {
            EXPECT_EQ(game["files"][0]["runs"], 1);
        }
    }
    EXPECT_EQ(games[0]["files"][0]["size"], 70000);
}

TEST(CliCheck, APartWithAHoleIsNotOneRunWhereTheFileSystemTells)
{
    TempDir drive;
    const GameEntry game = Record("Sparse", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {game});
    WritePart(drive.Path(), game, 0, 8 << 20, std::string(4096, 'd'));  // 4 KiB, then a hole
    const CliResult result = RunCli({"check", drive.Path(), "--json"});
    const auto games = nlohmann::json::parse(result.Out)["games"];
    if (games[0]["files"][0]["runs"].is_null())
        GTEST_SKIP() << "this file system does not report extents (no FIEMAP)";
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(games[0]["files"][0]["holes"], true);
    EXPECT_NE(games[0]["problems"][0].get<std::string>().find("has holes"), std::string::npos);
}

TEST(CliCheck, AFileSystemThatCannotTellTheLayoutIsNotAFailure)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a tmpfs (which has no FIEMAP); skipped";
    TempDir base;
    ASSERT_EQ(::mount("tmpfs", base.Path().c_str(), "tmpfs", 0, "size=4m"), 0);
    const GameEntry game = Record("On tmpfs", "SLUS_203.12", 1);
    WriteListFile(base.Path(), {game});
    WriteSmallGame(base.Path(), game, 5000);
    const CliResult result = RunCli({"check", base.Path()});
    ::umount(base.Path().c_str());
    EXPECT_EQ(result.Status, 0) << result.Out;
    EXPECT_NE(result.Out.find("On tmpfs: sound (the file system cannot tell whether each part is "
                              "one run)"),
              std::string::npos)
        << result.Out;
}

// An add cut short leaves parts whose record was never written; a game of another name with
// the same boot id, and other files, are not mistaken for them.
TEST(CliCheck, PartsOfNoRecordAreNamedAndFailTheCheck)
{
    TempDir drive;
    const GameEntry listed = Record("Listed", "SLUS_203.12", 1);
    const GameEntry interrupted = Record("Interrupted", "SLUS_203.12", 2);
    WriteListFile(drive.Path(), {listed});
    WriteSmallGame(drive.Path(), listed, 10);
    WritePart(drive.Path(), interrupted, 0, 10, "x");
    WritePart(drive.Path(), interrupted, 1, 10, "x");
    std::ofstream(drive.Path() + "/ul.notes.txt") << "not a part file name";
    const CliResult text = RunCli({"check", drive.Path()});
    EXPECT_EQ(text.Status, 1) << text.Out;
    const std::string expected = "Listed: sound\nPart files of no game (an interrupted conversion "
                                 "leaves these):\n  " + PartName(interrupted, 0) + "\n  " +
                                 PartName(interrupted, 1) + "\n";
    EXPECT_EQ(AfterDriveSection(text.Out), expected);

    const auto report = nlohmann::json::parse(RunCli({"check", drive.Path(), "--json"}).Out);
    EXPECT_EQ(report["unowned_parts"],
              nlohmann::json({PartName(interrupted, 0), PartName(interrupted, 1)}));
    EXPECT_EQ(report["games"][0]["sound"], true);
}

// An add over a game already there writes its new parts beside the old ones ("... .new");
// cut short, it leaves them behind, of a listed game or of none: no game's parts, named as
// leftovers, and the game beside them is still sound.
TEST(CliCheck, NewPartsLeftBesideOldOnesAreNamedAsLeftovers)
{
    TempDir drive;
    const GameEntry listed = Record("Listed", "SLUS_203.12", 1);
    const GameEntry unlisted = Record("Unlisted", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {listed});
    WriteSmallGame(drive.Path(), listed, 10);
    const std::string besideListed = PartName(listed, 0) + ".new";
    const std::string besideUnlisted = PartName(unlisted, 0) + ".new";
    std::ofstream(drive.Path() + "/" + besideListed) << "x";
    std::ofstream(drive.Path() + "/" + besideUnlisted) << "x";
    const CliResult result = RunCli({"check", drive.Path()});
    EXPECT_EQ(result.Status, 1) << result.Out;
    std::vector<std::string> names = {besideListed, besideUnlisted};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(AfterDriveSection(result.Out), "Listed: sound\nLeftovers of an interrupted add (new parts never put in "
                          "place):\n  " + names[0] + "\n  " + names[1] + "\nThey take 2 B.\n");

    const auto report = nlohmann::json::parse(RunCli({"check", drive.Path(), "--json"}).Out);
    EXPECT_EQ(report["leftovers"], nlohmann::json(names));
    EXPECT_EQ(report["unowned_parts"], nlohmann::json::array());
    EXPECT_EQ(report["games"][0]["sound"], true);
}

// A rewrite of the list cut short by SIGKILL leaves its temporary copy, a partial list.
TEST(CliCheck, TemporaryListsLeftBehindAreNamedAndFailTheCheck)
{
    TempDir drive;
    const GameEntry listed = Record("Listed", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {listed});
    WriteSmallGame(drive.Path(), listed, 10);
    const std::string leftover = "zandrel-4242-7.tmp";
    WriteBytes(drive.File(leftover), std::string(64, 'x'));
    WriteBytes(drive.File("zandrel-notes.tmp"), "someone else's");  // not a name a rewrite gives

    const CliResult text = RunCli({"check", drive.Path()});
    EXPECT_EQ(text.Status, 1) << text.Out;
    EXPECT_EQ(AfterDriveSection(text.Out), "Listed: sound\nTemporary files of an interrupted change of the list "
                        "(partial lists):\n  " + leftover + "\n");
    const auto report = nlohmann::json::parse(RunCli({"check", drive.Path(), "--json"}).Out);
    EXPECT_EQ(report["temporary_files"], nlohmann::json({leftover}));
}

// A re-add cut short while its new parts took the old ones' place: part 00 kept aside as
// "... .old", not yet back nor replaced. The game lacks a part, and check names the kept one,
// also of a game no longer listed.
TEST(CliCheck, OldPartsKeptByACutShortReAddAreNamed)
{
    TempDir drive;
    const GameEntry listed = Record("Listed", "SLUS_203.12", 2);
    const GameEntry unlisted = Record("Unlisted", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {listed});
    WritePart(drive.Path(), listed, 1, 10, "x");
    const std::string keptListed = PartName(listed, 0) + ".old";
    const std::string keptUnlisted = PartName(unlisted, 0) + ".old";
    std::ofstream(drive.Path() + "/" + keptListed) << "x";
    std::ofstream(drive.Path() + "/" + keptUnlisted) << "x";
    const CliResult result = RunCli({"check", drive.Path()});
    EXPECT_EQ(result.Status, 1) << result.Out;
    EXPECT_NE(result.Out.find("part \"" + PartName(listed, 0) + "\" is missing"), std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find(keptListed), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("  " + keptUnlisted + "\n"), std::string::npos) << result.Out;
}

TEST(CliCheck, EmptyDriveIsSound)
{
    TempDir drive;
    const CliResult result = RunCli({"check", drive.Path()});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(AfterDriveSection(result.Out), "No games.\n");
}

} // namespace

namespace {

// A record whose Image lacks the "ul." the loader looks for is another tool's, perhaps: check
// lists it as it is and marks it.
TEST(CliCheck, ARecordWhoseImageIsNotUlIsMarked)
{
    TempDir drive;
    GameEntry foreign = Record("Foreign", "SLUS_203.12", 1);
    std::memcpy(foreign.Image, "XX.", 3);
    const GameEntry own = Record("Own", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {foreign, own});
    WriteSmallGame(drive.Path(), foreign, 10);
    WriteSmallGame(drive.Path(), own, 10);

    const CliResult result = RunCli({"check", drive.Path()});

    ASSERT_TRUE(result.Exited);
    const std::string mark =
        "  its Image \"XX.SLUS_203.12\" does not start with \"ul.\": the record may be another "
        "tool's\n";
    EXPECT_NE(result.Out.find("Foreign: "), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find(mark), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.find(mark), result.Out.rfind(mark)) << "only the foreign record";
}

} // namespace

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// A file another zandrel is writing: held as a run holds its new part, until the object ends.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) : Fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_EQ(::flock(Fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldFile() { ::close(Fd_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int Fd_;
};

// Interrupted adds leave ".new" parts (and whole ".new" images in DVD/ and CD/) that take
// gigabytes: check says how much, and --clean removes those nobody holds, with the partial
// lists, and nothing else: not a held one, not a kept ".old" part (maybe a game's only copy),
// not a part of no game, not another program's file, not what a link in the drive leads to.
struct LeftoverDrive {
    TempDir Drive;
    TempDir Outside;
    GameEntry Listed = Record("Listed", "SLUS_203.12", 1);
    GameEntry Other = Record("Other", "SLUS_203.12", 1);
    std::string Free = PartName(Listed, 0) + ".new";
    std::string Held = PartName(Other, 0) + ".new";
    std::string Kept = PartName(Other, 0) + ".old";
    std::string Unowned = PartName(Record("Unowned", "SLES_100.00", 1), 0);
    std::string Image = "DVD/Game.iso.new";
    std::string Temporary = "zandrel-4242-7.tmp";

    LeftoverDrive()
    {
        WriteListFile(Drive.Path(), {Listed});
        WriteSmallGame(Drive.Path(), Listed, 10);
        WriteBytes(Drive.File(Free), "");
        std::filesystem::resize_file(Drive.File(Free), 3 * (FullPart / 2));  // sparse: no space
        WriteBytes(Drive.File(Held), std::string(1000, 'h'));
        WriteBytes(Drive.File(Kept), std::string(10, 'k'));
        WriteBytes(Drive.File(Unowned), "u");
        std::filesystem::create_directory(Drive.File("DVD"));
        WriteBytes(Drive.File(Image), std::string(100, 'i'));
        // A whole image beside it, sound itself: only the leftover is in the way.
        MakeIsoImage(Drive.File("DVD/Game.iso"), {{"SYSTEM.CNF", SystemCnfText("SLES_500.00")}});
        WriteBytes(Drive.File(Temporary), std::string(64, 't'));
        WriteBytes(Drive.File("zandrel.intent"), "a rename under way");
        // CD/ leads out of the drive: nothing behind it is looked at, let alone removed.
        WriteBytes(Outside.File("Elsewhere.iso.new"), "not the drive's");
        std::filesystem::create_directory_symlink(Outside.Path(), Drive.File("CD"));
    }
};

TEST(CliCheck, CheckSaysWhatLeftoversTakeAndCleanRemovesOnlyThoseNobodyHolds)
{
    LeftoverDrive d;
    const HeldFile held(d.Drive.File(d.Held));
    std::vector<std::string> leftovers = {d.Free, d.Held, d.Kept};
    std::sort(leftovers.begin(), leftovers.end());
    leftovers.push_back(d.Image);

    const auto report = nlohmann::json::parse(RunCli({"check", d.Drive.Path(), "--json"}).Out);
    EXPECT_EQ(report["leftovers"], nlohmann::json(leftovers));
    EXPECT_EQ(report["leftover_bytes"], 3 * (FullPart / 2) + 1000 + 10 + 100);
    EXPECT_FALSE(report.contains("cleaned"));
    EXPECT_TRUE(Exists(d.Drive.File(d.Free))) << "check alone removes nothing";

    const CliResult clean = RunCli({"check", d.Drive.Path(), "--clean"});
    EXPECT_EQ(clean.Status, 1) << "a held leftover, a kept part and a part of no game are left";
    EXPECT_NE(clean.Out.find("  " + d.Image + "\nThey take 1.50 GB.\n"), std::string::npos)
        << clean.Out;
    EXPECT_NE(clean.Out.find("Removed (1.50 GB freed):\n  " + d.Free + "\n  " + d.Image + "\n  " +
                             d.Temporary + "\nLeft \"" + d.Held +
                             "\": a running zandrel is writing it.\n"),
              std::string::npos)
        << clean.Out;
    for (const std::string& gone : {d.Free, d.Image, d.Temporary})
        EXPECT_FALSE(Exists(d.Drive.File(gone))) << gone;
    for (const std::string& kept : {d.Held, d.Kept, d.Unowned, std::string("DVD/Game.iso"),
                                    std::string("zandrel.intent"), std::string("ul.cfg"),
                                    PartName(d.Listed, 0)})
        EXPECT_TRUE(Exists(d.Drive.File(kept))) << kept;
    EXPECT_TRUE(Exists(d.Outside.File("Elsewhere.iso.new")));
}

// The exit status after --clean counts what is left, not what was there; the JSON says what
// the clean did.
TEST(CliCheck, CleanExitsWithZeroOnceNothingIsLeftInTheWay)
{
    LeftoverDrive d;
    std::filesystem::remove(d.Drive.File(d.Kept));
    std::filesystem::remove(d.Drive.File(d.Unowned));
    // The fixture's intent file is no change zandrel can finish: it stays in the way, as a kept
    // part does, so it goes too.
    std::filesystem::remove(d.Drive.File("zandrel.intent"));
    EXPECT_EQ(RunCli({"check", d.Drive.Path()}).Status, 1);

    const CliResult clean = RunCli({"check", d.Drive.Path(), "--clean", "--json"});
    EXPECT_EQ(clean.Status, 0) << clean.Out << clean.Err;
    const auto cleaned = nlohmann::json::parse(clean.Out)["cleaned"];
    std::vector<std::string> removed = {d.Free, d.Held};
    std::sort(removed.begin(), removed.end());
    removed.push_back(d.Image);
    removed.push_back(d.Temporary);
    EXPECT_EQ(cleaned["removed"], nlohmann::json(removed));
    EXPECT_EQ(cleaned["removed_bytes"], 3 * (FullPart / 2) + 1000 + 100 + 64);
    EXPECT_EQ(cleaned["in_use"], nlohmann::json::array());
    EXPECT_EQ(cleaned["failed"], nlohmann::json::array());

    const CliResult again = RunCli({"check", d.Drive.Path(), "--clean"});
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(AfterDriveSection(again.Out),
              "Listed: sound\nGame (DVD/Game.iso): sound\nNothing was removed.\n");
}

} // namespace
