// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <wx/translation.h>

#include "CommandHelp.h"
#include "Commands.h"
#include "CommandWordsCheck.h"
#include "Terminal.h"
#include "Text.h"
#include "Usage.h"
#include "VersionText.h"

namespace {

const wxCmdLineEntryDesc HelpSwitch = {wxCMD_LINE_SWITCH, "h", "help",
                                       wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
                                       wxCMD_LINE_OPTION_HELP};

// The command being run: a usage error found after parsing shows that command's usage.
const Command* Running = nullptr;

int RunCommand(const Command& command, const CommandWords& given)
{
    // Help is answered before the error is looked at, so a line that asks for help gets it even
    // when other words on it do not fit.
    const CheckedWords checked = CheckCommandWords(command, given);
    if (checked.Help) {
        PrintOut(CommandHelpText(command));
        return ExitSuccess;
    }
    // Set before the first possible UsageError, which reads it to choose between this command's
    // usage and that of all commands.
    Running = &command;
    if (!checked.Error.empty())
        return UsageError(checked.Error);

    std::vector<wxCmdLineEntryDesc> desc{HelpSwitch};
    desc.insert(desc.end(), command.Options.begin(), command.Options.end());
    // The parser reads the table up to this end marker, so it has to come last.
    desc.push_back(wxCMD_LINE_DESC_END);

    // The parser wants a program name first; the command stands in for it.
    const CommandWords& words = checked.Words;
    // Holds the characters that argv points to, and must stay alive until SetCmdLine has read
    // them.
    std::vector<wxWCharBuffer> buffers;
    buffers.reserve(words.size());
    std::vector<wxChar*> argv;
    for (const wxString& word : words) {
        buffers.push_back(word.wc_str());
        argv.push_back(buffers.back().data());
    }
    // The closing null that an argv has by convention; the count passed below leaves it out.
    argv.push_back(nullptr);

    wxCmdLineParser parser;
    parser.SetDesc(desc.data());
    parser.SetCmdLine(static_cast<int>(words.size()), argv.data());
    // The words were checked above: what the parser gets fits, in the one form it reads.
    if (parser.Parse(false) != 0)
        return UsageError(_("the command line could not be read"));
    return command.Run(parser);
}

// help COMMAND: that command explained, on stdout.
int PrintCommandHelp(const CommandWords& words)
{
    // The caller comes here only with at least two words, so words[1] exists. Running stays null,
    // and the errors below show the usage of all commands.
    if (words.size() > 2)
        return UsageError(wxString::Format(_("help takes one command, not %s"),
                                           Quoted(words[2])));
    for (const Command& command : CommandTable())
        if (words[1] == command.Name) {
            PrintOut(CommandHelpText(command));
            return ExitSuccess;
        }
    return UsageError(wxString::Format(_("unknown command %s"), Quoted(words[1])));
}

} // namespace

CommandWords ArgumentWords(int argc, char** argv)
{
    CommandWords words;
    // Starts at 1 to skip the program name; with no arguments the list is empty, which
    // RunCommandLine reports.
    for (int i = 1; i < argc; ++i)
        words.push_back(TextFromNative(argv[i]));
    return words;
}

int RunCommandLine(const CommandWords& words)
{
    if (words.empty())
        return UsageError(_("no command given"));
    const wxString& first = words.front();
    // Has to come before the next test, which also matches "help" and would answer "help add" with
    // the general usage.
    if (first == wxT("help") && words.size() > 1)
        return PrintCommandHelp(words);
    if (first == wxT("--help") || first == wxT("-h") || first == wxT("help")) {
        PrintOut(UsageText());
        return ExitSuccess;
    }
    if (first == wxT("--version")) {
        PrintOut(VersionText(wxT("zandrel-cli")));
        return ExitSuccess;
    }
    for (const Command& command : CommandTable())
        if (first == command.Name)
            return RunCommand(command, words);
    return UsageError(wxString::Format(_("unknown command %s"), Quoted(first)));
}

int UsageError(const wxString& message)
{
    ReportError(message);
    PrintErr(Running ? CommandUsageText(*Running) : UsageText());
    return ExitUsage;
}
