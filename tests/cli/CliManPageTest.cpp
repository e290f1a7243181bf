// zandrel-cli(1) against the program's own help: every command and option that the one names,
// the other names too, so that neither can drift from the program unseen.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "CliRunner.h"

namespace {

using Words = std::set<std::string>;

const char* const Commands[] = {"list", "add", "delete", "rename", "check", "export"};

// The page's roff source with "\-" as the dash it prints.
std::string ManSource()
{
    std::ifstream in(ZANDREL_SOURCE_DIR "/man/zandrel-cli.1");
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
}

std::string Section(const std::string& page, const std::string& heading)
{
    const std::size_t start = page.find(".SH " + heading + "\n");
    if (start == std::string::npos)
        return {};
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

Words Matches(const std::string& text, const std::string& pattern)
{
    Words found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

// "--json" and the like: long options, not "--" alone.
Words Options(const std::string& text)
{
    return Matches(text, R"((?:^|[^-\w])(--[a-z][a-z-]*))");
}

std::string HelpOf(const std::vector<std::string>& args)
{
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.Status, 0) << result.Err;
    return result.Out;
}

std::string Listed(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += " " + word;
    return text;
}

TEST(CliManPage, NamesTheCommandsTheUsageNames)
{
    const Words page = Matches(Section(ManSource(), "SYNOPSIS"), R"(zandrel-cli ([a-z]+))");
    const Words usage = Matches(HelpOf({"--help"}), R"(\n  zandrel-cli ([a-z]+))");
    EXPECT_EQ(page, usage) << "page:" << Listed(page) << "\nusage:" << Listed(usage);
}

TEST(CliManPage, NamesEveryOptionOfTheHelpAndNoOther)
{
    std::string help = HelpOf({"--help"});
    for (const char* command : Commands)
        help += HelpOf({"help", command});
    const Words page = Options(ManSource());
    const Words program = Options(help);
    EXPECT_EQ(page, program) << "page:" << Listed(page) << "\nhelp:" << Listed(program);
}

// Each command's line in the synopsis has the options its help lists.
TEST(CliManPage, GivesEachCommandTheOptionsOfItsHelp)
{
    const std::string synopsis = Section(ManSource(), "SYNOPSIS");
    for (const std::string command : Commands) {
        const std::size_t start = synopsis.find(".B zandrel-cli " + command + "\n");
        ASSERT_NE(start, std::string::npos) << command;
        Words page = Options(synopsis.substr(start, synopsis.find("\n.br", start) - start));
        page.insert("--help");  // the page gives every command's --help a line of its own
        const std::string help = HelpOf({"help", command});
        const Words program = Options(help.substr(help.find("Options:")));
        EXPECT_EQ(page, program) << command << "\npage:" << Listed(page)
                                 << "\nhelp:" << Listed(program);
    }
}

} // namespace
