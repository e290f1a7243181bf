// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog grows: maximized by a double click on its title bar under a real window manager
// (openbox), the grid takes the extra height and its Name column the extra width.
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/display.h>
#include <wx/uiaction.h>

#include "UiTestSupport.h"

extern char** environ;

namespace {

// openbox on the test's X server while it lives.
class WindowManager {
public:
    WindowManager()
    {
        char program[] = "openbox";
        char* const argv[] = {program, nullptr};
        // Its notes (no menu file, say) are not the test's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&Pid_, program, &quiet, nullptr, argv, environ) != 0)
            Pid_ = -1;
        posix_spawn_file_actions_destroy(&quiet);
    }
    ~WindowManager()
    {
        if (Pid_ <= 0)
            return;
        ::kill(Pid_, SIGTERM);
        int status = 0;
        ::waitpid(Pid_, &status, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Up and managing windows: the root window names the manager's check window.
    bool Running()
    {
        return Pid_ > 0 && PumpUntil([] {
                   return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | "
                                     "grep -q 'window id'") == 0;
               });
    }

private:
    pid_t Pid_ = -1;
};

class DialogSize : public DialogTest {};

TEST_F(DialogSize, MaximizedByItsTitleBarTheGridTakesTheSpace)
{
    if (RunCommand("command -v openbox >/dev/null && command -v xprop >/dev/null") != 0)
        GTEST_SKIP() << "openbox or xprop is not installed";
    WindowManager openbox;
    ASSERT_TRUE(openbox.Running()) << "openbox did not start";
    PumpEvents();
    const wxSize before = dialog->GetSize();
    const wxSize gridBefore = dialog->GamesGrid->GetSize();
    const int nameBefore = dialog->GamesGrid->GetColSize(0);

    // The title bar lies just above the client area.
    wxUIActionSimulator mouse;
    mouse.MouseMove(dialog->ClientToScreen(wxPoint(dialog->GetClientSize().x / 3, -8)));
    PumpEvents();
    mouse.MouseDblClick();
    PumpUntil([&] { return dialog->GetSize().y > before.y + 200; });

    const wxRect area = wxDisplay(dialog).GetClientArea();
    EXPECT_GT(dialog->GetSize().y, before.y + 200) << "not maximized";
    EXPECT_GE(dialog->GetSize().x, area.width - 20);
    EXPECT_GT(dialog->GamesGrid->GetSize().y, gridBefore.y + 200);
    EXPECT_GT(dialog->GamesGrid->GetColSize(0), nameBefore + 200);
    EXPECT_EQ(dialog->GamesGrid->GetColSize(0) + 480,
              dialog->GamesGrid->GetGridWindow()->GetClientSize().x);
}

TEST_F(DialogSize, OnANarrowGridTheLayoutColumnStaysInView)
{
    // As on a small screen, or at twice the scale: the grid narrower than its four columns.
    dialog->SetMinSize(wxSize(400, 300));
    dialog->SetSize(wxSize(560, dialog->GetSize().y));
    PumpUntil([&] { return dialog->GamesGrid->GetGridWindow()->GetClientSize().x < 560; });
    wxGrid* grid = dialog->GamesGrid;
    const int width = grid->GetGridWindow()->GetClientSize().x;
    ASSERT_LT(width, 600) << "the dialog did not narrow";
    int columns = 0;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        columns += grid->GetColSize(col);
    EXPECT_EQ(grid->GetColSize(3), 80);
    EXPECT_LE(columns, width) << "the last column lies beyond the grid's edge";
    EXPECT_GE(grid->GetColSize(1), 90);
}

} // namespace
