// SPDX-License-Identifier: GPL-3.0-or-later
// list: one line per record as the grid shows it, and the same as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliDrive.h"
#include "CliRunner.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

// Runs `list` on folders built for each test and compares stdout, stderr and the exit status with
// what the folder holds. A test writes the list file and then the parts or image files, leaving
// some out on purpose, before it starts the program. The fixture serves the text and JSON views of
// the same three records; the other tests build their own folders for missing input, image files,
// odd bytes in names and a list file with a torn end. The last suite fixes the JSON down to the
// byte.
class CliList : public ::testing::Test {
protected:
    // Three games in file order: whole (DVD), a part missing (CD), a name of bytes above 0x7F
    // written by another tool, with an unknown media code.
    void SetUp() override
    {
        // The order given here is the order of the output lines and of the JSON array, so games[0]
        // to games[2] follow it.
        WriteListFile(drive.Path(), {whole, broken, foreign});
        WriteSmallGame(drive.Path(), whole, 2048);
        WritePart(drive.Path(), broken, 0, FullPart);  // part 01 is missing
        WriteSmallGame(drive.Path(), foreign, 100);
    }

    TempDir drive;
    GameEntry whole = Record("Whole Game", "SLUS_203.12", 1, MediaDVD);
    GameEntry broken = Record("Broken Game", "SCES_500.01", 2, MediaCD);
    // Byte 0xE9 is e with acute accent in Latin-1. The program has to print it as UTF-8, the two
    // bytes C3 A9.
    GameEntry foreign = Record("Caf\xE9", "SLPM_123.45", 1, 0x33);
};

TEST_F(CliList, PrintsOneLinePerRecordInFileOrder)
{
    const CliResult result = RunCli({"list", drive.Path()});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Sizes below 1024 are shown in bytes and 2048 as 2.00 KB; a game that lacks a part shows
    // "Corrupted" in the size column. The unknown media code leaves its column empty but keeps the
    // tab, so the later columns do not shift.
    EXPECT_EQ(result.Out, "Whole Game\tDVD\t2.00 KB\tSLUS_203.12\t1\tsplit\n"
                          "Broken Game\tCD\tCorrupted\tSCES_500.01\t2\tsplit\n"
                          "Caf\xC3\xA9\t\t100 B\tSLPM_123.45\t1\tsplit\n");
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliList, JsonHoldsEveryFieldOfEveryRecord)
{
    const CliResult result = RunCli({"list", drive.Path(), "--json"});
    ASSERT_TRUE(result.Exited);
    ASSERT_EQ(result.Status, 0) << result.Err;
    // With exceptions turned off, text that is no JSON gives a discarded value, so the next check
    // can fail with the output shown instead of the parser throwing.
    const auto games = nlohmann::json::parse(result.Out, nullptr, false);
    ASSERT_FALSE(games.is_discarded()) << result.Out;
    ASSERT_TRUE(games.is_array());
    // Must stop the test if it fails: reading a const array past its end is undefined.
    ASSERT_EQ(games.size(), 3u);

    EXPECT_EQ(games[0]["name"], "Whole Game");
    EXPECT_EQ(games[0]["boot_id"], "SLUS_203.12");
    EXPECT_EQ(games[0]["parts"], 1);
    EXPECT_EQ(games[0]["media"], "DVD");
    // JSON gives the size as a number of bytes, not as the rounded text of the plain listing.
    EXPECT_EQ(games[0]["size"], 2048);
    EXPECT_EQ(games[0]["status"], "ok");

    EXPECT_EQ(games[1]["media"], "CD");
    EXPECT_EQ(games[1]["parts"], 2);
    // The size of an incomplete game is null, which a script cannot mistake for an empty game of 0
    // bytes.
    EXPECT_TRUE(games[1]["size"].is_null());
    EXPECT_EQ(games[1]["status"], "corrupted");

    EXPECT_EQ(games[2]["name"], "Caf\u00E9") << "one character per byte";
    EXPECT_EQ(games[2]["media"], "");
    EXPECT_EQ(games[2]["size"], 100);
}

// A folder without ul.cfg is an empty drive, not an error: the status is 0, and the JSON is still
// an array, so a reader needs no special case.
TEST(CliListFolders, FolderWithoutListFileHasNoGames)
{
    TempDir drive;
    const CliResult text = RunCli({"list", drive.Path()});
    const CliResult json = RunCli({"list", drive.Path(), "--json"});
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(text.Out, "");
    EXPECT_EQ(json.Status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.Out), nlohmann::json::array());
    // Looked at after both runs, so neither form of the command may leave a file behind.
    EXPECT_TRUE(ListNames(drive.Path()).empty()) << "nothing is created in the folder";
}

TEST(CliListFolders, MissingFolderFailsWithOneLine)
{
    TempDir base;
    const CliResult result = RunCli({"list", base.File("nowhere")});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
    // Exactly one line break: the failure is a single line, with no usage text after it.
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
}

TEST(CliListFolders, AFileIsNotAFolder)
{
    TempDir base;
    WriteBytes(base.File("plain"), "x");
    const CliResult result = RunCli({"list", base.File("plain")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("is not a folder"), std::string::npos) << result.Err;
}

// The split games, then the image files of CD/ and DVD/: each line and object says its
// layout, an image file's says its file, and a file that is no PS2 disc says so.
TEST(CliListLayouts, ListsTheSplitGamesThenTheImageFiles)
{
    TempDir drive;
    const GameEntry split = Record("Split Game", "SLUS_203.12", 1, MediaDVD);
    WriteListFile(drive.Path(), {split});
    WriteSmallGame(drive.Path(), split, 100);
    // DVD is created before CD, yet the image in CD/ is expected first, so the listing does not
    // follow the order of creation.
    ASSERT_EQ(RunCommand("mkdir " + ShellQuote(drive.File("DVD")) + " " +
                         ShellQuote(drive.File("CD"))), 0);
    const std::string iso = drive.File("DVD/SLUS_209.46.Iso Game.iso");
    // The boot id stands both in the file name and in the image's SYSTEM.CNF. The listed name,
    // "Iso Game", is the file name without the id and the extension.
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")}}));
    WriteBytes(drive.File("CD/Noise.iso"), std::string(3000, 'n'));
    // Taken from the file itself, so the JSON check needs no fixed number. The text check does
    // have one: 350.00 KB is 350 * 1024 = 358400 bytes.
    const std::string isoBytes = std::to_string(ReadBytes(iso).size());

    const CliResult text = RunCli({"list", drive.Path()});
    EXPECT_EQ(text.Status, 0) << text.Err;
    // An image file has no part count, so that column is empty. Noise.iso has no boot id either,
    // which gives three tabs in a row before "iso", and its size column holds the reason instead
    // of a size.
    EXPECT_EQ(text.Out, "Split Game\tDVD\t100 B\tSLUS_203.12\t1\tsplit\n"
                        "Noise\tCD\tnot a PS2 disc\t\t\tiso\tCD/Noise.iso\n"
                        "Iso Game\tDVD\t350.00 KB\tSLUS_209.46\t\tiso\tDVD/SLUS_209.46.Iso Game.iso\n");

    const CliResult json = RunCli({"list", drive.Path(), "--json"});
    EXPECT_EQ(json.Status, 0) << json.Err;
    const auto games = nlohmann::json::parse(json.Out);
    ASSERT_EQ(games.size(), 3u) << json.Out;
    EXPECT_EQ(games[0]["layout"], "split");
    EXPECT_FALSE(games[0].contains("file"));
    // Compares whole objects, so an extra or missing key fails too, while the order of the keys
    // does not matter.
    EXPECT_EQ(games[1], nlohmann::json::parse(R"({"boot_id": "", "file": "CD/Noise.iso",
        "layout": "iso", "media": "CD", "name": "Noise", "parts": null, "size": 3000,
        "status": "not-ps2"})"));
    EXPECT_EQ(games[2], nlohmann::json::parse(R"({"boot_id": "SLUS_209.46",
        "file": "DVD/SLUS_209.46.Iso Game.iso", "layout": "iso", "media": "DVD",
        "name": "Iso Game", "parts": null, "size": )" + isoBytes + R"(, "status": "ok"})"));
}

TEST(CliListFolders, ControlCharactersInANameCannotBreakTheLine)
{
    TempDir drive;
    // Printed raw, the line feed would split the record into two lines and the escape sequence
    // would reach the terminal. Each control byte must come out as a backslash, "x" and two hex
    // digits; "[2J" is ordinary text and stays. No part is written, hence "Corrupted".
    const GameEntry crafted = Record("Two\nLines\x1b[2J", "SLUS_203.12", 1);
    WriteListFile(drive.Path(), {crafted});
    const CliResult result = RunCli({"list", drive.Path()});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "Two\\x0ALines\\x1B[2J\tDVD\tCorrupted\tSLUS_203.12\t1\tsplit\n");
}

} // namespace

namespace {

// A list of two records and 22 bytes of a third (150 bytes): the whole records are listed, and
// stderr names the file and the bytes that belong to no game.
TEST(CliPartialList, ListsTheWholeRecordsAndWarnsOfTheRest)
{
    TempDir drive;
    const GameEntry a = Record("Game A", "SLUS_203.12", 1);
    const GameEntry b = Record("Game B", "SLES_500.01", 1, MediaCD);
    WriteListFile(drive.Path(), {a, b});
    WriteSmallGame(drive.Path(), a, 10);
    WriteSmallGame(drive.Path(), b, 20);
    // Two records take 2 * 64 = 128 bytes, and the 22 added here are too few for a third.
    WriteBytes(drive.File("ul.cfg"), ReadBytes(drive.File("ul.cfg")) + std::string(22, 'x'));

    const CliResult result = RunCli({"list", drive.Path()});

    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "Game A\tDVD\t10 B\tSLUS_203.12\t1\tsplit\nGame B\tCD\t20 B\tSLES_500.01\t1\tsplit\n");
    // The warning goes to stderr and the status stays 0, so a script that reads stdout sees only
    // the two games.
    EXPECT_EQ(result.Err, "zandrel-cli: warning: The list file \"" + drive.File("ul.cfg") +
                              "\" ends in 22 bytes that are no whole record of 64 bytes: they "
                              "belong to no game, and the next change of the list drops them.\n");
}

} // namespace

namespace {

// The JSON of `list --json` as it has always been printed, byte for byte: names with quotes,
// backslashes, control bytes and Latin-1 bytes, a boot id that is not UTF-8, a game without its
// parts, an unknown media code; and the list of no games.
struct JsonListCase {
    // Also used as the test's name, so letters and digits only.
    const char* Label;
    std::vector<GameEntry> Records;
    std::string Expected;
};

void PrintTo(const JsonListCase& list, std::ostream* out)
{
    *out << list.Label;
}

class CliListJsonBytes : public ::testing::TestWithParam<JsonListCase> {};

TEST_P(CliListJsonBytes, PrintsTheSameBytesAsEver)
{
    TempDir drive;
    const std::vector<GameEntry>& records = GetParam().Records;
    // An empty list is written as well, for the case that expects "[]". The loop below then does
    // nothing: it tests i + 1 < size(), where size() - 1 would wrap round at zero. Part sizes are
    // 100 plus the index, which gives the 100 and 101 in the expected text.
    WriteListFile(drive.Path(), records);
    // The last game's parts are missing (as are the third's: its boot id names no file).
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        WriteSmallGame(drive.Path(), records[i], 100 + i);

    const CliResult result = RunCli({"list", drive.Path(), "--json"});

    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Compared as text and not parsed, so indentation, key order, escapes and the final line break
    // all count.
    EXPECT_EQ(result.Out, GetParam().Expected);
}

// Latin-1 bytes become UTF-8 (0xFF turns into C3 BF) and control bytes below 0x20 are escaped,
// while 0x7F passes through as it is. The fourth name is exactly 32 bytes long and must come out
// whole, with nothing from the field after it.
INSTANTIATE_TEST_SUITE_P(
    Lists, CliListJsonBytes,
    ::testing::Values(
        JsonListCase{"NoGames", {}, "[]\n"},
        JsonListCase{"OddNames",
                     {Record("Say \"Hi\" \\ back", "SLUS_203.12", 1),
                      Record("Tab\tCR\r\x01\x1F\x7F", "SCES_500.01", 1, MediaCD),
                      Record("Caf\xE9 \xFF", "SLPM_1\xE9.45", 1, 0x33),
                      Record("Thirty-two bytes, no zero at end", "SLUS_999.99", 2)},
                     "[\n"
                     "  {\n"
                     "    \"boot_id\": \"SLUS_203.12\",\n"
                     "    \"layout\": \"split\",\n"
                     "    \"media\": \"DVD\",\n"
                     "    \"name\": \"Say \\\"Hi\\\" \\\\ back\",\n"
                     "    \"parts\": 1,\n"
                     "    \"size\": 100,\n"
                     "    \"status\": \"ok\"\n"
                     "  },\n"
                     "  {\n"
                     "    \"boot_id\": \"SCES_500.01\",\n"
                     "    \"layout\": \"split\",\n"
                     "    \"media\": \"CD\",\n"
                     "    \"name\": \"Tab\\tCR\\r\\u0001\\u001f\x7F\",\n"
                     "    \"parts\": 1,\n"
                     "    \"size\": 101,\n"
                     "    \"status\": \"ok\"\n"
                     "  },\n"
                     "  {\n"
                     "    \"boot_id\": \"SLPM_1\xC3\xA9.45\",\n"
                     "    \"layout\": \"split\",\n"
                     "    \"media\": \"\",\n"
                     "    \"name\": \"Caf\xC3\xA9 \xC3\xBF\",\n"
                     "    \"parts\": 1,\n"
                     "    \"size\": null,\n"
                     "    \"status\": \"corrupted\"\n"
                     "  },\n"
                     "  {\n"
                     "    \"boot_id\": \"SLUS_999.99\",\n"
                     "    \"layout\": \"split\",\n"
                     "    \"media\": \"DVD\",\n"
                     "    \"name\": \"Thirty-two bytes, no zero at end\",\n"
                     "    \"parts\": 2,\n"
                     "    \"size\": null,\n"
                     "    \"status\": \"corrupted\"\n"
                     "  }\n"
                     "]\n"}),
    [](const ::testing::TestParamInfo<JsonListCase>& info) { return info.param.Label; });

} // namespace
