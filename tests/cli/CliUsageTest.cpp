// SPDX-License-Identifier: GPL-3.0-or-later
// The command line itself: usage errors end with status 2 and the usage, --help and --version.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TempDir.h"

namespace {

// Checks what zandrel-cli answers to the command line itself, before or instead of any work on a
// drive. Each UsageCase is one wrong command line; UsageErrors runs it against an empty folder and
// compares the status, the first line of stderr and the usage that follows. The remaining tests
// run the help forms, the "--" separator and --version, and compare what is printed. A changed
// option or message has to be changed in the table too, since complaints and usage lines are
// compared word for word.
struct UsageCase {
    const char* Title;
    std::vector<std::string> Args;  // "@" stands for an existing folder
    const char* Complaint;          // part of the one line that says what is wrong
    const char* Usage;              // the usage shown: one command's line, or "" for all of them
};

// Shared by the add cases, which all expect this same line.
const char* const AddUsage = "Usage: zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD] "
                             "[--layout split|iso] [--naming id|title]\n";

// Test lines name the case, not its bytes.
void PrintTo(const UsageCase& value, std::ostream* out)
{
    *out << value.Title;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// An empty Usage asks for the usage of all commands, recognised by its add and export lines; any
// other text must appear as written, without the general usage.
TEST_P(UsageErrors, EndWithStatusTwoAndTheUsage)
{
    TempDir drive;
    // A copy, as the parameter is const. Each "@" becomes this case's own folder, so {"list", "@",
    // "more"} runs as list, the folder's path and more.
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args)
        if (arg == "@")
            arg = drive.Path();
    const CliResult result = RunCli(args);
    // Checked first, because Status is -1 for a run that was killed and would say little.
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 2);
    const std::string usage = GetParam().Usage;
    if (usage.empty()) {
        EXPECT_NE(result.Err.find("zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD]"),
                  std::string::npos)
            << result.Err;
        EXPECT_NE(result.Err.find("zandrel-cli export FOLDER NAME OUTPUT"), std::string::npos);
    } else {
        EXPECT_NE(result.Err.find(usage), std::string::npos) << result.Err;
        // This text belongs to the usage of all commands, as the help test below shows, so its
        // absence tells the two apart.
        EXPECT_EQ(result.Err.find("zandrel-cli --help"), std::string::npos)
            << "the usage of one command, not of all: " << result.Err;
    }
    // The complaint is the first line, in zandrel's words, not the parser's.
    EXPECT_EQ(result.Err.rfind("zandrel-cli: " + std::string(GetParam().Complaint) + "\n", 0), 0u)
        << result.Err;
    // Complaint and usage both go to stderr, so a script reading stdout gets nothing it could take
    // for a result.
    EXPECT_EQ(result.Out, "");
    // The folder starts empty, so a single new file, such as a list or a lock left behind, would
    // show here.
    EXPECT_TRUE(ListNames(drive.Path()).empty()) << "a usage error touches nothing";
}

// Title becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The add cases name a game.iso that was never made: the complaint must be about the
// words, so they have to be checked before the image is looked for. The two --naming cases expect
// one complaint, whether --layout is left out or is split.
const UsageCase UsageCases[] = {
    {"NoCommand", {}, "no command given", ""},
    {"UnknownCommand", {"frob", "@"}, "unknown command \"frob\"", ""},
    {"ListWithoutFolder", {"list"}, "list needs FOLDER", "Usage: zandrel-cli list FOLDER [--json]\n"},
    {"ListWithExtraWord", {"list", "@", "more"},
     "list takes only FOLDER; \"more\" is one argument too many",
     "Usage: zandrel-cli list FOLDER [--json]\n"},
    {"ListUnknownOption", {"list", "@", "--yaml"},
     "unknown option \"--yaml\"; put -- before an argument that starts with a dash",
     "Usage: zandrel-cli list FOLDER [--json]\n"},
    {"ListSwitchWithValue", {"list", "@", "--json=yes"}, "--json takes no value",
     "Usage: zandrel-cli list FOLDER [--json]\n"},
    {"NameStartingWithADash", {"delete", "@", "-dash"},
     "unknown option \"-dash\"; put -- before an argument that starts with a dash",
     "Usage: zandrel-cli delete FOLDER NAME [--boot-id ID] [--layout split|iso]\n"},
    {"AddWithoutName", {"add", "@", "game.iso"}, "add needs --name NAME", AddUsage},
    {"AddNameWithoutValue", {"add", "@", "game.iso", "--name"}, "--name needs a value", AddUsage},
    {"AddBadMedia", {"add", "@", "game.iso", "--name", "G", "--media", "BLURAY"},
     "--media is DVD or CD, not \"BLURAY\"", AddUsage},
    {"AddEmptyMedia", {"add", "@", "game.iso", "--name", "G", "--media", ""},
     "--media is DVD or CD, not \"\"", AddUsage},
    {"AddMediaWithBlank", {"add", "@", "game.iso", "--name", "G", "--media", "CD "},
     "--media is DVD or CD, not \"CD \"", AddUsage},
    {"AddWithoutImage", {"add", "@", "--name", "G"}, "add needs IMAGE", AddUsage},
    {"AddBadLayout", {"add", "@", "game.iso", "--name", "G", "--layout", "folder"},
     "--layout is split or iso, not \"folder\"", AddUsage},
    {"AddBadNaming", {"add", "@", "game.iso", "--name", "G", "--layout", "iso", "--naming", "boot"},
     "--naming is id or title, not \"boot\"", AddUsage},
    {"AddNamingWithoutLayout", {"add", "@", "game.iso", "--name", "G", "--naming", "title"},
     "--naming goes only with --layout iso", AddUsage},
    {"AddNamingWithSplitLayout",
     {"add", "@", "game.iso", "--name", "G", "--layout", "split", "--naming", "id"},
     "--naming goes only with --layout iso", AddUsage},
    {"DeleteWithoutName", {"delete", "@"}, "delete needs NAME",
     "Usage: zandrel-cli delete FOLDER NAME [--boot-id ID] [--layout split|iso]\n"},
    {"RenameWithoutNew", {"rename", "@", "Old"}, "rename needs NEW",
     "Usage: zandrel-cli rename FOLDER OLD NEW [--boot-id ID] [--layout split|iso]\n"},
    {"CheckWithExtraWord", {"check", "@", "x"},
     "check takes only FOLDER; \"x\" is one argument too many",
     "Usage: zandrel-cli check FOLDER [--json] [--clean] [--fix] [--device PATH]\n"},
    {"ExportWithoutOutput", {"export", "@", "Game"}, "export needs OUTPUT",
     "Usage: zandrel-cli export FOLDER NAME OUTPUT [--boot-id ID] [--layout split|iso]\n"},
};

// Names each test after its case, e.g. Cli/UsageErrors.EndWithStatusTwoAndTheUsage/NoCommand,
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Cli, UsageErrors, ::testing::ValuesIn(UsageCases),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(CliUsage, HelpPrintsEveryCommandOnStdout)
{
    // The type is spelled out on the first element only; the list takes its element type from
    // there, and the bare braces convert to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        const CliResult result = RunCli(args);
        ASSERT_TRUE(result.Exited);
        EXPECT_EQ(result.Status, 0) << args[0];
        // Only the start of each command's line is looked for, so options added at its end don't
        // break this test.
        for (const char* line :
             {"zandrel-cli list FOLDER [--json]", "zandrel-cli delete FOLDER NAME",
              "zandrel-cli rename FOLDER OLD NEW", "zandrel-cli check FOLDER [--json]",
              "zandrel-cli export FOLDER NAME OUTPUT", "zandrel-cli --help | --version"})
            EXPECT_NE(result.Out.find(line), std::string::npos) << line;
        EXPECT_EQ(result.Err, "");
    }
}

// A command's --help (anywhere among its options, even beside a wrong one) is that command's
// help, the same as help COMMAND.
TEST(CliUsage, ACommandsHelpOptionPrintsThatCommandsHelp)
{
    for (const char* command : {"list", "add", "delete", "rename", "check", "export"}) {
        // The output of help COMMAND is the reference for both option forms below.
        const CliResult help = RunCli({"help", command});
        ASSERT_EQ(help.Status, 0) << command;
        // rfind from position 0 can match only at the very start, and gives npos otherwise. The
        // space after the command keeps a longer word from matching.
        EXPECT_EQ(help.Out.rfind("Usage: zandrel-cli " + std::string(command) + " ", 0), 0u)
            << help.Out;
        // In the second form "x" is no folder made here and --yaml is unknown, which alone would
        // end with status 2; -h after them must still win with status 0.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, {command, "x", "--yaml", "-h"}}) {
            const CliResult result = RunCli(args);
            ASSERT_TRUE(result.Exited);
            EXPECT_EQ(result.Status, 0) << command;
            EXPECT_EQ(result.Out, help.Out) << command;
            EXPECT_EQ(result.Err, "");
        }
    }
}

// "--" ends the options: what follows is a parameter, dash or not.
TEST(CliUsage, ANameAfterTwoDashesIsANameEvenWithADash)
{
    TempDir drive;
    // Without the "--", this word is the NameStartingWithADash case and ends with status 2. Status
    // 1 shows that it was accepted as a name and that the command then found no such game in the
    // empty folder.
    const CliResult result = RunCli({"delete", drive.Path(), "--", "-dash"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_NE(result.Err.find("no game named \"-dash\""), std::string::npos) << result.Err;
}

// The GNU form: the program and its release, the copyright, the licence.
TEST(CliUsage, VersionNamesTheReleaseTheCopyrightAndTheLicence)
{
    const CliResult result = RunCli({"--version"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "zandrel-cli 1.0.278.286\n"
              "Copyright (C) 2026 The zandrel developers\n"
              "License GPL-3.0-or-later: GNU GPL version 3 or later "
              "<https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(result.Err, "");
}

} // namespace
