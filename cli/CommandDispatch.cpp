/*
 * Turns the first word of the command line into an exit status. Requests for help or the version
 * are answered at once; any other word is looked up in a table that pairs names with functions,
 * and the function found receives the whole word list, its own name still first. No words, or an
 * unknown name, end in a usage error.
 */
#include "Commands.h"

#include <wx/translation.h>

#include "CommandLine.h"
#include "Console.h"
#include "ExitStatus.h"
#include "Usage.h"

namespace {

struct Command {
    const wxChar* Name;
    int (*Run)(const CommandWords&);
};

const Command Commands[] = {
    {wxT("list"), RunListCommand},     {wxT("add"), RunAddCommand},
    {wxT("delete"), RunDeleteCommand}, {wxT("rename"), RunRenameCommand},
    {wxT("check"), RunCheckCommand},   {wxT("export"), RunExportCommand},
};

} // namespace

int RunCommandLine(const CommandWords& words)
{
    if (words.empty())
        return UsageError(_("no command given"));
    const wxString& first = words.front();
    if (first == wxT("--help") || first == wxT("-h") || first == wxT("help")) {
        PrintOut(UsageText());
        return ExitSuccess;
    }
    if (first == wxT("--version")) {
        PrintOutLine(ProgramVersion());
        return ExitSuccess;
    }
    for (const Command& command : Commands)
        if (first == command.Name)
            return command.Run(words);
    return UsageError(wxString::Format(_("unknown command %s"), Quoted(first)));
}
