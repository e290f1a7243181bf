// SPDX-License-Identifier: GPL-3.0-or-later
#include "WxTestGuards.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/log.h>

namespace {

// Routes wx assertions into GoogleTest as non-fatal failures, so the test is marked failed but
// keeps running. Log messages are only printed.
void AssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    ADD_FAILURE() << "wx assertion failed: " << file << ":" << line << " in " << func << ": "
                  << cond << " " << msg;
}

// Log messages go to stderr, never into a popup.
class StderrLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        fprintf(stderr, "wxLog: %s\n", static_cast<const char*>(msg.utf8_str()));
    }
};

} // namespace

void InstallWxTestGuards()
{
    wxSetAssertHandler(AssertHandler);
    // SetActiveTarget hands back the previous target, which the caller then owns and has to
    // delete.
    delete wxLog::SetActiveTarget(new StderrLog);
}

void ReportWxAssert(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                    const wxChar* msg)
{
    // wx may pass a null message for an assertion without one, so it becomes an empty string here.
    AssertHandler(file, line, func, cond, msg ? wxString(msg) : wxString());
}
