// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for headless programs: wxBase set up, wx assertions and log errors fail the test.
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/init.h>

#include "Text.h"
#include "WxTestGuards.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The programs the tests start speak the English the tests expect, whatever the
    // developer's own language; a test that wants another sets it for its program.
    setenv("LANGUAGE", "C", 1);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    KeepFileNameBytes();  // as zandrel-cli does: paths that are not UTF-8 keep their bytes
    InstallWxTestGuards();
    return RUN_ALL_TESTS();
}
