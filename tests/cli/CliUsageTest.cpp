// The command line itself: usage errors end with status 2 and the usage, --help and --version.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TempDir.h"

namespace {

struct UsageCase {
    const char* Title;
    std::vector<std::string> Args;  // "@" stands for an existing folder
    const char* Complaint;          // part of the one line that says what is wrong
};

// Test lines name the case, not its bytes.
void PrintTo(const UsageCase& value, std::ostream* out)
{
    *out << value.Title;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, EndWithStatusTwoAndTheUsage)
{
    TempDir drive;
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args)
        if (arg == "@")
            arg = drive.Path();
    const CliResult result = RunCli(args);
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("Usage:"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("zandrel-cli add FOLDER IMAGE --name NAME [--media DVD|CD]"),
              std::string::npos);
    EXPECT_NE(result.Err.find(GetParam().Complaint), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_TRUE(ListNames(drive.Path()).empty()) << "a usage error touches nothing";
}

const UsageCase UsageCases[] = {
    {"NoCommand", {}, "no command given"},
    {"UnknownCommand", {"frob", "@"}, "unknown command \"frob\""},
    {"ListWithoutFolder", {"list"}, "FOLDER"},
    {"ListWithExtraWord", {"list", "@", "more"}, "Unexpected parameter 'more'"},
    {"ListUnknownOption", {"list", "@", "--yaml"}, "Unknown long option 'yaml'"},
    {"AddWithoutName", {"add", "@", "game.iso"}, "add needs --name NAME"},
    {"AddNameWithoutValue", {"add", "@", "game.iso", "--name"}, "requires a value"},
    {"AddBadMedia", {"add", "@", "game.iso", "--name", "G", "--media", "BLURAY"},
     "--media is DVD or CD, not \"BLURAY\""},
    {"AddEmptyMedia", {"add", "@", "game.iso", "--name", "G", "--media", ""},
     "--media is DVD or CD, not \"\""},
    {"AddMediaWithBlank", {"add", "@", "game.iso", "--name", "G", "--media", "CD "},
     "--media is DVD or CD, not \"CD \""},
    {"AddWithoutImage", {"add", "@", "--name", "G"}, "IMAGE"},
    {"DeleteWithoutName", {"delete", "@"}, "NAME"},
    {"RenameWithoutNew", {"rename", "@", "Old"}, "NEW"},
    {"CheckWithExtraWord", {"check", "@", "x"}, "Unexpected parameter 'x'"},
    {"ExportWithoutOutput", {"export", "@", "Game"}, "OUTPUT"},
};

INSTANTIATE_TEST_SUITE_P(Cli, UsageErrors, ::testing::ValuesIn(UsageCases),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST(CliUsage, HelpPrintsEveryCommandOnStdout)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"list", "--help"}}) {
        const CliResult result = RunCli(args);
        ASSERT_TRUE(result.Exited);
        EXPECT_EQ(result.Status, 0) << args[0];
        for (const char* line :
             {"zandrel-cli list FOLDER [--json]", "zandrel-cli delete FOLDER NAME",
              "zandrel-cli rename FOLDER OLD NEW", "zandrel-cli check FOLDER [--json]",
              "zandrel-cli export FOLDER NAME OUTPUT", "zandrel-cli --help | --version"})
            EXPECT_NE(result.Out.find(line), std::string::npos) << line;
        EXPECT_EQ(result.Err, "");
    }
}

TEST(CliUsage, VersionIsTheProgramsVersion)
{
    const CliResult result = RunCli({"--version"});
    ASSERT_TRUE(result.Exited);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "1.0.278.286\n");
}

} // namespace
