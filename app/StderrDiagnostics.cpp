// SPDX-License-Identifier: GPL-3.0-or-later
#include "StderrDiagnostics.h"

#include <cstdio>

#include <wx/debug.h>
#include <wx/log.h>

namespace {

// Routes wxWidgets' failed checks and log messages to stderr. OnInit installs both before its
// other steps, so that their messages go there as well.
void AssertToStderr(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg)
{
    std::fprintf(stderr, "zandrel: wx check failed at %s:%d in %s(): %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
}

} // namespace

void InstallStderrDiagnostics()
{
    wxSetAssertHandler(AssertToStderr);
    // SetActiveTarget hands back the previous target, which the caller then owns.
    delete wxLog::SetActiveTarget(new wxLogStderr(stderr));
}
