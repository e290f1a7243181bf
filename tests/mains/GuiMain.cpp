// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for GUI programs: a real wxApp on the X server in DISPLAY (Xvfb in the test run).
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>

#include "WxTestGuards.h"

// Outside an anonymous namespace: wxIMPLEMENT_APP_NO_MAIN defines wxGetApp() for it, which
// would otherwise be an unused function with internal linkage.
class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override
    {
        ReportWxAssert(file, line, func, cond, msg);
    }
};

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The programs the tests start speak the English the tests expect, whatever the
    // developer's own language; a test that wants another sets it for its program.
    setenv("LANGUAGE", "C", 1);
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 2;
    InstallWxTestGuards();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
