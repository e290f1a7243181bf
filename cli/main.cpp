// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli: every operation of zandrel from a terminal, over the same store and conversion.
#include <wx/init.h>
#include <wx/log.h>

#include "CommandLine.h"
#include "OutputCheck.h"
#include "Terminal.h"
#include "Text.h"
#include "Translations.h"

int main(int argc, char** argv)
{
    wxInitializer initializer;  // given no argv: the words are read from the raw argv below
    if (!initializer.IsOk()) {
        ReportError(wxT("cannot initialise wxWidgets"));
        return ExitFailed;
    }
    // Before any byte becomes text: a path that is not UTF-8 must come out as it went in.
    KeepFileNameBytes();
    // The commands report every failure themselves, in one line; the library's log would
    // only repeat them in its own words.
    wxLog::EnableLogging(false);
    LoadTranslations();
    InstallConsoleMessageOutput();
    // A cut-short stdout fails the run, whatever the command made of it.
    return FinishOutput(RunCommandLine(ArgumentWords(argc, argv)));
}
