// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on a screen smaller than the dialog's laid-out size, under a window
// manager (openbox): the window and the frame the manager puts around it fit on the screen,
// so that nothing at the bottom ("Process ISO ...") is cut off.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ProgramProcess.h"
#include "TempDir.h"

// Sets up a private 800 x 480 X server with a window manager, starts the program on it and
// measures the framed window with command-line X tools. The screen has to exist first, because it
// sets the DISPLAY that the program and the tools inherit. Readiness is found by polling a
// condition under a time limit. Locals are destroyed in reverse order, so the program is stopped
// before its screen goes away.
extern char** environ;

using namespace std::chrono_literals;

namespace {

const std::string MainTitle = "ZANDREL 1.0.278.286 Alpha";
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 480;

// Gives what the command writes to stdout, or an empty text when the pipe cannot be opened;
// callers then find nothing to parse.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// Starts a program found through PATH without waiting for it. The words are taken by value because
// argv needs writable text that lives until the spawn call returns. Gives -1 on failure, which
// Stop passes over.
pid_t SpawnQuiet(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // These apply to descriptors 1 and 2 of the child only; the test's own output is untouched.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

void Stop(pid_t pid)
{
    // A pid of -1 would make kill signal every process the user may signal.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Tests the condition before the clock, so it is tried at least once; false means the time ran
// out.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// An X server of its own with a small screen and openbox on it; DISPLAY names it while it
// lives.
class SmallScreen {
public:
    SmallScreen()
    {
        // Tries display numbers 140 to 199 and stops at the first whose server comes up, which
        // sets Number_.
        for (int number = 140; number < 200 && Number_ < 0; ++number) {
            struct stat status {};
            // A lock file marks the number as taken by another server.
            if (::stat(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), &status) == 0)
                continue;
            const std::string size = std::to_string(ScreenWidth) + "x" +
                                     std::to_string(ScreenHeight) + "x24";
            Server_ = SpawnQuiet({"Xvfb", ":" + std::to_string(number), "-screen", "0", size,
                                  "-nolisten", "tcp"});
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // The server is started in the background; its socket appearing shows that clients can
            // connect.
            if (Server_ > 0 && WaitFor([&] { return ::access(socket.c_str(), F_OK) == 0; }, 5s))
                Number_ = number;
        }
        if (Number_ < 0)
            return;
        const char* former = std::getenv("DISPLAY");
        Former_ = former ? former : "";
        ::setenv("DISPLAY", (":" + std::to_string(Number_)).c_str(), 1);
        // Started only after DISPLAY is set, since openbox finds its screen through the inherited
        // variable.
        Manager_ = SpawnQuiet({"openbox"});
        // A window manager that follows the EWMH standard sets this root property, and xprop
        // prints a window id only when it is there. Without this wait the program's window could
        // appear before anything frames it.
        Managed_ = Manager_ > 0 && WaitFor([] {
                       return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | "
                                         "grep -q 'window id'") == 0;
                   }, 5s);
    }
    ~SmallScreen()
    {
        // The manager is a client of the server, so it is stopped first.
        Stop(Manager_);
        Stop(Server_);
        if (Number_ >= 0)
            ::setenv("DISPLAY", Former_.c_str(), 1);
    }
    // A copy would stop the same two processes a second time.
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    bool Ready() const { return Number_ >= 0 && Managed_; }

private:
    pid_t Server_ = -1;
    pid_t Manager_ = -1;
    int Number_ = -1;
    bool Managed_ = false;
    std::string Former_;
};

struct Frame {
    int Top = 0;     // of the manager's frame
    int Bottom = 0;  // one past it
    int Right = 0;
};

// The window's place with the frame the manager gave it (_NET_FRAME_EXTENTS).
std::optional<Frame> FrameOf(unsigned long window)
{
    const std::string id = std::to_string(window);
    const std::string info = Output("xwininfo -id " + id);
    const std::string extents = Output("xprop -id " + id + " _NET_FRAME_EXTENTS");
    int x = 0, y = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    // Reads the number behind a label of xwininfo's output; %d skips the spaces between. False
    // when the label or the number is absent.
    const auto field = [&info](const char* name, int& value) {
        const std::size_t at = info.find(name);
        return at != std::string::npos &&
               std::sscanf(info.c_str() + at + std::strlen(name), "%d", &value) == 1;
    };
    const std::size_t equals = extents.find('=');
    // The property lists its extents as left, right, top, bottom. A window not yet framed lacks
    // it, so the caller gets nothing and can ask again.
    if (!field("Absolute upper-left X:", x) || !field("Absolute upper-left Y:", y) ||
        !field("Width:", width) || !field("Height:", height) || equals == std::string::npos ||
        std::sscanf(extents.c_str() + equals + 1, "%d, %d, %d, %d", &left, &right, &top,
                    &bottom) != 4)
        return std::nullopt;
    // xwininfo gives the corner and size of the window inside its frame. With y 60, height 400,
    // top 20 and bottom 5, the frame runs from 40 to 465.
    return Frame{y - top, y + height + bottom, x + width + right};
}

TEST(SmallScreenTest, TheWindowAndItsFrameFitOnTheScreen)
{
    if (RunCommand("(command -v Xvfb && command -v openbox && command -v xprop && "
                   "command -v xwininfo && command -v xdotool) >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, openbox, xprop, xwininfo or xdotool is not installed";
    SmallScreen screen;
    ASSERT_TRUE(screen.Ready()) << "no small X server with openbox";
    TempDir home, folder, logs;
    ProgramProcess program(ZandrelProgram(), folder.Path(), home.Path(), logs.File("zandrel.log"));
    // Under the manager a window is a child of its frame, not of the root: xdotool finds it.
    unsigned long window = 0;
    // While the search finds nothing, strtoul turns the empty text into 0 and the polling goes on.
    WaitFor([&] {
        const std::string found = Output("xdotool search --onlyvisible --pid " +
                                         std::to_string(program.Pid()) + " --name '^" +
                                         MainTitle + "$' 2>/dev/null");
        window = std::strtoul(found.c_str(), nullptr, 10);
        return window != 0;
    }, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(logs.File("zandrel.log"));
    // The frame is known a moment after the window is shown; the dialog fits itself then.
    std::optional<Frame> frame;
    // The result is not needed: frame keeps the last measurement, and the checks below tell which
    // edge is off the screen.
    WaitFor([&] {
        frame = FrameOf(window);
        return frame && frame->Top >= 0 && frame->Bottom <= ScreenHeight;
    }, 3s);
    // Has to be an ASSERT, as the lines after it dereference the frame.
    ASSERT_TRUE(frame) << "no frame extents";
    EXPECT_GE(frame->Top, 0);
    EXPECT_LE(frame->Bottom, ScreenHeight) << "cut off at the bottom";
    EXPECT_LE(frame->Right, ScreenWidth) << "cut off at the right";
}

} // namespace
