#include "CommandLine.h"

#include <cstring>

#include "Console.h"
#include "ExitStatus.h"
#include "Text.h"
#include "Usage.h"

std::vector<wxString> ArgumentWords(int argc, char** argv)
{
    std::vector<wxString> words;
    for (int i = 1; i < argc; ++i) {
        wxString word = wxString::FromUTF8(argv[i]);
        if (word.empty() && argv[i][0] != '\0')
            word = Latin1ToText(argv[i]);
        words.push_back(word);
    }
    return words;
}

ParseOutcome ParseCommand(wxCmdLineParser& parser, const wxCmdLineEntryDesc* desc,
                          const std::vector<wxString>& words)
{
    // The parser wants a program name first; the command stands in for it.
    std::vector<wxWCharBuffer> buffers;
    buffers.reserve(words.size());
    std::vector<wxChar*> argv;
    for (const wxString& word : words) {
        buffers.push_back(word.wc_str());
        argv.push_back(buffers.back().data());
    }
    argv.push_back(nullptr);

    parser.SetDesc(desc);
    parser.SetCmdLine(static_cast<int>(words.size()), argv.data());
    switch (parser.Parse(false)) {
    case 0: return ParseOutcome::Parsed;
    case -1: return ParseOutcome::Help;
    default: return ParseOutcome::Invalid;
    }
}

int UsageExit(ParseOutcome outcome)
{
    if (outcome == ParseOutcome::Help) {
        PrintOut(UsageText());
        return ExitSuccess;
    }
    PrintErr(UsageText());
    return ExitUsage;
}

int UsageError(const wxString& message)
{
    ReportError(message);
    PrintErr(UsageText());
    return ExitUsage;
}
