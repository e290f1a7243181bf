// zandrel-cli: every operation of zandrel from a terminal, over the same store and conversion.
#include <wx/init.h>
#include <wx/log.h>

#include "CommandLine.h"
#include "Terminal.h"
#include "Translations.h"

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        ReportError(wxT("cannot initialise wxWidgets"));
        return ExitFailed;
    }
    // The commands report every failure themselves, in one line; the library's log would
    // only repeat them in its own words.
    wxLog::EnableLogging(false);
    LoadTranslations();
    InstallConsoleMessageOutput();
    return RunCommandLine(ArgumentWords(argc, argv));
}
