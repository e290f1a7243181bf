// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli in the user's language: its usage and messages translated, the output that
// scripts read (list, check --json) in English whatever the language; help COMMAND.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "CliDrive.h"
#include "CliRunner.h"
#include "TempDir.h"

namespace {

// zandrel-cli started with `environment` ("NAME=value ..."), as a shell would.
CliResult RunCliWith(const std::string& environment, const std::vector<std::string>& args)
{
    // The two streams are captured in a folder of their own, so the capture files never turn up in
    // the drive folder under test.
    TempDir out;
    // `environment` stays unquoted so that the shell splits it into separate NAME=value words for
    // env. Each argument is put in single quotes, which keeps "No Such Game" one word; an argument
    // must therefore hold no single quote itself.
    std::string command = "env " + environment + " '" + CliProgram() + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    // With stdin at /dev/null, a command that reads input meets the end of file at once instead of
    // waiting for a terminal.
    command += " >'" + out.File("out") + "' 2>'" + out.File("err") + "' </dev/null";
    CliResult result;
    result.Status = RunCommand(command);
    // A negative status means that there is no exit status to compare, which is why tests assert
    // Exited before they look at Status.
    result.Exited = result.Status >= 0;
    result.Out = ReadBytes(out.File("out"));
    result.Err = ReadBytes(out.File("err"));
    return result;
}

// LANGUAGE alone selects the translation while LANG stays C.UTF-8, so the test does not ask for a
// German locale. Both strings must be defined above HelpCases, which copies them: objects at
// namespace scope are initialized in the order of their definition.
const std::string German = "LANGUAGE=de LANG=C.UTF-8";
const std::string English = "LANGUAGE=C LANG=C.UTF-8";

struct HelpCase {
    const char* Title;
    std::string Environment;
    // Pieces that must each stand somewhere in the output; their order is not checked.
    std::vector<const char*> Lines;
};

// GoogleTest finds this by the argument's type and prints the title in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << c.Title;
}

class CliHelpLanguage : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CliHelpLanguage, UsageIsInTheUsersLanguage)
{
    const CliResult result = RunCliWith(GetParam().Environment, {"--help"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    for (const char* line : GetParam().Lines)
        EXPECT_NE(result.Out.find(line), std::string::npos) << line << "\n" << result.Out;
    // The command lines are the same in every language.
    EXPECT_NE(result.Out.find("  zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD] "
                              "[--layout split|iso] [--naming id|title]\n"),
              std::string::npos);
}

// "\xC3\xBC" is the UTF-8 form of u with umlaut. The literal is broken off after it because the
// "c" that follows is a hex digit and would be read as part of the escape.
const HelpCase HelpCases[] = {
    {"GermanUnderTheCLocale", German,
     {"Aufruf:\n", "FOLDER ist der Laufwerksordner mit ul.cfg und den Teildateien.",
      "R\xC3\xBC" "ckgabewert: 0 Erfolg"}},
    {"EnglishForC", English,
     {"Usage:\n", "FOLDER is the drive folder that holds ul.cfg and the part files.",
      "Exit status: 0 success, 1 the operation failed, 2 a usage error."}},
};

// The title becomes part of the test's name, so it has to be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Cli, CliHelpLanguage, ::testing::ValuesIn(HelpCases),
                         [](const auto& info) { return std::string(info.param.Title); });

class CliOutputLanguage : public ::testing::Test {
protected:
    // Runs before each test on a new drive, after the members below have been built. The order in
    // the list file makes `broken` the second game, which the JSON test relies on when it reads
    // games[1].
    void SetUp() override
    {
        WriteListFile(drive.Path(), {whole, broken});
        WriteSmallGame(drive.Path(), whole, 2048);
        WritePart(drive.Path(), broken, 0, FullPart);  // part 01 is missing
    }

    TempDir drive;
    GameEntry whole = Record("Whole Game", "SLUS_203.12", 1, MediaDVD);
    GameEntry broken = Record("Broken Game", "SCES_500.01", 2, MediaCD);
};

TEST_F(CliOutputLanguage, ListStaysEnglishInGerman)
{
    const CliResult result = RunCliWith(German, {"list", drive.Path()});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "Whole Game\tDVD\t2.00 KB\tSLUS_203.12\t1\tsplit\n"
                          "Broken Game\tCD\tCorrupted\tSCES_500.01\t2\tsplit\n");
}

TEST_F(CliOutputLanguage, CheckJsonStaysEnglishWhileTheTextIsGerman)
{
    const CliResult json = RunCliWith(German, {"check", drive.Path(), "--json"});
    ASSERT_TRUE(json.Exited);
    EXPECT_EQ(json.Status, 1);
    const auto report = nlohmann::json::parse(json.Out);
    // Parts count from 0: the record claims two and only part 0 was written, so the report must
    // name part 1.
    const std::string missing = "part \"" + PartName(broken, 1) + "\" is missing";
    const nlohmann::json& problems = report["games"][1]["problems"];
    // Searches the whole array, so the test holds even if the same game has further problems
    // reported.
    EXPECT_NE(std::find(problems.begin(), problems.end(), missing), problems.end()) << json.Out;

    // The same drive and language without --json: only the form of the output decides whether the
    // text is translated.
    const CliResult text = RunCliWith(German, {"check", drive.Path()});
    EXPECT_NE(text.Out.find("Broken Game: NICHT INTAKT"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("Teil \"" + PartName(broken, 1) + "\" fehlt"), std::string::npos)
        << text.Out;
}

TEST_F(CliOutputLanguage, FailuresAreInTheUsersLanguage)
{
    const CliResult result = RunCliWith(German, {"delete", drive.Path(), "No Such Game"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "zandrel-cli: kein Spiel namens \"No Such Game\" in \"" + drive.Path() +
                              "\"\n");
}

TEST(CliHelpCommand, PrintsThatCommandsUsageAndOptions)
{
    const CliResult result = RunCli({"help", "add"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the usage line.
    EXPECT_EQ(result.Out.rfind("Usage: zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD] "
                               "[--layout split|iso] [--naming id|title]\n",
                               0),
              0u)
        << result.Out;
    for (const char* line :
         {"Converts IMAGE, a PS2 disc image, into part files",
          "IMAGE is a plain ISO, a CUE sheet\nwith its BIN files, a raw BIN alone, a CSO or a ZSO",
          "The media is CD for a BIN/CUE or raw BIN and DVD otherwise",
          "  --name NAME      the game's name\n",
          "  --media MEDIA    DVD or CD (CD by default for a BIN/CUE or raw BIN)\n",
          "  --layout LAYOUT  split or iso (split by default)\n",
          "  --naming NAMING  id or title, with --layout iso (id by default)\n",
          "  -h, --help       show the usage\n"})
        EXPECT_NE(result.Out.find(line), std::string::npos) << line << "\n" << result.Out;
    // One command, not the list of all.
    EXPECT_EQ(result.Out.find("zandrel-cli delete"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Err, "");
}

TEST(CliHelpCommand, EveryCommandHasItsExplanation)
{
    for (const char* command : {"list", "add", "delete", "rename", "check", "export"}) {
        const CliResult result = RunCli({"help", command});
        EXPECT_EQ(result.Status, 0) << command;
        // The explanation lies between the first empty line and the "Options:" heading. Were it
        // left out, "\n\nOptions:\n" would put the two positions 1 apart, far below the 40 asked
        // for. Both are asserted first, since a position of npos would make the difference
        // meaningless.
        const std::size_t blank = result.Out.find("\n\n");
        const std::size_t options = result.Out.find("\nOptions:\n");
        ASSERT_NE(blank, std::string::npos) << command;
        ASSERT_NE(options, std::string::npos) << command;
        EXPECT_GT(options - blank, 40u) << command << ": no explanation\n" << result.Out;
    }
}

TEST(CliHelpCommand, AnUnknownCommandIsAUsageError)
{
    const CliResult result = RunCli({"help", "frob"});
    ASSERT_TRUE(result.Exited);
    // Status 2 marks a wrong command line, as opposed to 1 for an operation that failed.
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("unknown command \"frob\""), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
}

} // namespace
