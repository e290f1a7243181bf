// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli(1) against the program's own help: every command and option that the one names,
// the other names too, so that neither can drift from the program unseen.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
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
    std::string page = text.str();
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
        page.erase(at, 1);
    return page;
}

std::string Section(const std::string& page, const std::string& heading)
{
    const std::size_t start = page.find(".SH " + heading + "\n");
    if (start == std::string::npos)
        return {};
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// The lower-case words that follow `lead` wherever it stands in `text`.
Words WordsAfter(const std::string& text, const std::string& lead)
{
    Words found;
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        std::size_t end = at + lead.size();
        while (end < text.size() && std::islower(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at + lead.size())
            found.insert(text.substr(at + lead.size(), end - at - lead.size()));
    }
    return found;
}

// "--json" and the like: long options, not "--" alone nor the middle of a word.
Words Options(const std::string& text)
{
    Words found;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        if ((at > 0 && IsWordChar(text[at - 1])) || at + 2 >= text.size() ||
            !std::islower(static_cast<unsigned char>(text[at + 2])))
            continue;
        std::size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '-'))
            ++end;
        found.insert(text.substr(at, end - at));
        at = end - 2;
    }
    return found;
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
    const Words page = WordsAfter(Section(ManSource(), "SYNOPSIS"), "zandrel-cli ");
    const Words usage = WordsAfter(HelpOf({"--help"}), "\n  zandrel-cli ");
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
