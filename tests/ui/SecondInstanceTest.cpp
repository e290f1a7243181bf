// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy refuses to start: one error box, then the process ends with status 0.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "TempDir.h"
#include "zandrelDialog.h"

namespace {

// Answers every message box with OK after printing what it showed; lets every other
// dialog (the main one) run its own modal loop as in the program.
class MessageBoxPrinter : public wxModalDialogHook {
public:
    MessageBoxPrinter() { Register(); }
    ~MessageBoxPrinter() override { Unregister(); }

protected:
    int Enter(wxDialog* dlg) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dlg);
        if (!box)
            return wxID_NONE;
        const long style = box->GetMessageDialogStyle();
        std::fprintf(stderr, "box[%s|%s|error=%d]\n",
                     static_cast<const char*>(box->GetMessage().utf8_str()),
                     static_cast<const char*>(box->GetTitle().utf8_str()),
                     (style & wxICON_MASK) == wxICON_ERROR ? 1 : 0);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Names another live process in a lock file, the way wxSingleInstanceChecker writes one.
// The parent process serves: it lives while it waits for this one.
void WriteLockOfParent(const std::string& lockPath)
{
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    ASSERT_GE(fd, 0);
    const std::string text = std::to_string(getppid()) + "\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

// The child's test failures would not reach the parent; its stderr does.
void AssertToStderr(const wxString& file, int line, const wxString&, const wxString& cond,
                    const wxString& msg)
{
    std::fprintf(stderr, "wx assertion %s:%d %s %s\n", static_cast<const char*>(file.utf8_str()),
                 line, static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
}

} // namespace

TEST(SecondInstanceTest, ShowsOneErrorBoxAndEndsWithStatusZero)
{
    // The child re-runs this test from the start in a fresh process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir home;
    setenv("HOME", home.Path().c_str(), 1);

    EXPECT_EXIT(
        {
            wxSetAssertHandler(AssertToStderr);
            WriteLockOfParent(home.File("kestal"));
            MessageBoxPrinter boxes;
            zandrelDialog dialog(nullptr, -1);
            dialog.ShowModal();
            std::fprintf(stderr, "ShowModal returned\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        "^box\\[Another program instance is already running, aborting\\.\\|Error\\|error=1\\]\n$");
}
