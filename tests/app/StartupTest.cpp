// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the test's X server: its one window, the refused second start, the
// close box, and the icon: looked up from any folder, shown as drawn.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "IconDrawing.h"
#include "ProgramProcess.h"
#include "TempDir.h"
#include "XWindows.h"

using namespace std::chrono_literals;

namespace {

const std::string MainTitle = "ZANDREL 1.0.278.286 Alpha";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.Ok()) << "no X server in DISPLAY";
    }

    std::string Log(const char* name) const { return logs.File(name); }

    // The lock file names the process that holds it (digits, then a line end and padding).
    std::string LockOwner() const
    {
        const std::string text = ReadBytes(home.File("kestal"));
        return text.substr(0, text.find_first_not_of("0123456789"));
    }

    // Presses Return in `window` as a user would (XTest through xdotool).
    static int PressReturnIn(Window window)
    {
        return RunCommand("xdotool windowfocus --sync " + std::to_string(window)
                          + " key --clearmodifiers Return");
    }

    XWindows x;
    TempDir home;    // HOME of every start: the lock "kestal" lives here
    TempDir folder;  // working folder of every start: no zandrel.ico in it
    TempDir logs;
};

} // namespace

TEST_F(StartupTest, SecondStartShowsOneErrorBoxEndsWithZeroAndLeavesTheFirstRunning)
{
    ProgramProcess first(ZandrelProgram(), folder.Path(), home.Path(), Log("first"));
    const Window firstWindow = x.WaitForWindow(first.Pid(), MainTitle, 20s);
    ASSERT_NE(firstWindow, 0u) << ReadBytes(Log("first"));
    EXPECT_EQ(LockOwner(), std::to_string(first.Pid()));

    ProgramProcess second(ZandrelProgram(), folder.Path(), home.Path(), Log("second"));
    const Window box = x.WaitForWindow(second.Pid(), "Error", 20s);
    ASSERT_NE(box, 0u) << ReadBytes(Log("second"));
    std::this_thread::sleep_for(300ms);  // a second box would be up by now
    const auto titles = x.TitlesOf(second.Pid());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Error"), 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), MainTitle), 0)
        << "the refused start must not finish its set-up";
    EXPECT_EQ(titles, std::vector<std::string>{"Error"}) << "no window behind the box";
    EXPECT_TRUE(second.Running()) << "the box waits for the user";

    ASSERT_EQ(PressReturnIn(box), 0);
    EXPECT_EQ(second.WaitForExit(10s), std::optional<int>(0)) << ReadBytes(Log("second"));

    EXPECT_TRUE(first.Running());
    EXPECT_EQ(LockOwner(), std::to_string(first.Pid()));
    EXPECT_NE(x.WaitForWindow(first.Pid(), MainTitle, 1s), 0u);
    EXPECT_EQ(ReadBytes(Log("second")).find("wx check failed"), std::string::npos)
        << ReadBytes(Log("second"));
}

TEST_F(StartupTest, CloseBoxEndsWithZeroReleasesTheLockAndANewStartSucceeds)
{
    {
        ProgramProcess first(ZandrelProgram(), folder.Path(), home.Path(), Log("first"));
        const Window window = x.WaitForWindow(first.Pid(), MainTitle, 20s);
        ASSERT_NE(window, 0u) << ReadBytes(Log("first"));
        x.RequestClose(window);
        EXPECT_EQ(first.WaitForExit(10s), std::optional<int>(0)) << ReadBytes(Log("first"));
        EXPECT_FALSE(PathExists(home.File("kestal"))) << "the lock is released";
    }

    ProgramProcess again(ZandrelProgram(), folder.Path(), home.Path(), Log("again"));
    const Window window = x.WaitForWindow(again.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("again"));
    EXPECT_EQ(LockOwner(), std::to_string(again.Pid()));
    x.RequestClose(window);
    EXPECT_EQ(again.WaitForExit(10s), std::optional<int>(0));
}

TEST_F(StartupTest, IconInTheWorkingFolderBecomesTheWindowsIcon)
{
    TempDir install;  // a program with no icon of its own beside it
    TempDir work;
    const std::string program = install.File("zandrel");
    ASSERT_EQ(RunCommand("cp '" + ZandrelProgram() + "' '" + program + "'"), 0);
    ASSERT_EQ(RunCommand("cp '" ZANDREL_SOURCE_DIR "/resources/zandrel.ico' '" + work.Path() + "/'"),
              0);

    ProgramProcess run(program, work.Path(), home.Path(), Log("run"));
    const Window window = x.WaitForWindow(run.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("run"));
    EXPECT_TRUE(x.HasIcon(window));
    x.RequestClose(window);
    EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));
}

TEST_F(StartupTest, WindowsIconShowsTheDrawingAtEverySize)
{
    TempDir work;
    ASSERT_EQ(RunCommand("cp '" ZANDREL_SOURCE_DIR "/resources/zandrel.ico' '" + work.Path() + "/'"),
              0);
    ProgramProcess run(ZandrelProgram(), work.Path(), home.Path(), Log("run"));
    const Window window = x.WaitForWindow(run.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("run"));
    const std::vector<XIcon> icons = x.Icons(window);
    x.RequestClose(window);
    EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));

    // The sizes of zandrel.ico, each as drawn: a window manager picks the one it needs.
    std::vector<int> sizes;
    for (const XIcon& icon : icons) {
        sizes.push_back(icon.Width);
        const std::optional<XIcon> drawing = IconDrawing(icon.Width);
        ASSERT_TRUE(drawing) << icon.Width << "x" << icon.Height << " is not a size drawn";
        // A few levels for alpha premultiplied and restored; a wrong or shifted image
        // differs by far more.
        EXPECT_LE(LargestDifference(icon, *drawing), 4) << "the " << icon.Width << "-pixel icon";
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

namespace {

// Where the program finds its icon when the working folder has none.
struct IconPlace {
    const char* Name;
    const char* ProgramPath;  // relative to a fresh install folder
    const char* IconPath;     // relative to the same folder; nullptr: no icon anywhere
};

void PrintTo(const IconPlace& c, std::ostream* os)
{
    *os << c.Name;
}

class IconLookupTest : public StartupTest, public ::testing::WithParamInterface<IconPlace> {};

} // namespace

TEST_P(IconLookupTest, StartFromAFolderWithoutTheIconShowsOnlyTheDialog)
{
    const IconPlace& place = GetParam();
    TempDir install;
    const std::string program = install.File(place.ProgramPath);
    ASSERT_EQ(RunCommand("mkdir -p \"$(dirname '" + program + "')\" && cp '" + ZandrelProgram()
                         + "' '" + program + "'"),
              0);
    if (place.IconPath) {
        const std::string icon = install.File(place.IconPath);
        ASSERT_EQ(RunCommand("mkdir -p \"$(dirname '" + icon + "')\" && cp '" ZANDREL_SOURCE_DIR
                             "/resources/zandrel.ico' '" + icon + "'"),
                  0);
    }

    ProgramProcess run(program, folder.Path(), home.Path(), Log("run"));
    const Window window = x.WaitForWindow(run.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("run"));
    std::this_thread::sleep_for(500ms);  // an error box or log window would be up by now
    const auto titles = x.TitlesOf(run.Pid());
    EXPECT_EQ(titles, std::vector<std::string>{MainTitle});
    EXPECT_EQ(x.HasIcon(window), place.IconPath != nullptr);
    EXPECT_EQ(x.Icons(window).size(), place.IconPath ? 7u : 0u) << "every size of the file";

    x.RequestClose(window);
    EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));
    const std::string log = ReadBytes(Log("run"));
    EXPECT_EQ(log.find("wx check failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Places, IconLookupTest,
    ::testing::Values(IconPlace{"BesideTheProgram", "zandrel", "zandrel.ico"},
                      IconPlace{"InTheInstallsShareFolder", "bin/zandrel", "share/zandrel/zandrel.ico"},
                      IconPlace{"Nowhere", "bin/zandrel", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace {

// A request answered on the terminal: run with no X server, so a start that opened a window
// would fail instead.
struct TerminalRequest {
    const char* Name;
    const char* Word;
    int ExitStatus;
    const char* Printed;  // the start of what it prints (stdout and stderr together)
};

void PrintTo(const TerminalRequest& c, std::ostream* os)
{
    *os << c.Name;
}

class TerminalRequestTest : public StartupTest,
                            public ::testing::WithParamInterface<TerminalRequest> {};

} // namespace

TEST_P(TerminalRequestTest, PrintsAndEndsWithoutADisplay)
{
    const TerminalRequest& request = GetParam();
    ProgramProcess run(ZandrelProgram(), folder.Path(), home.Path(), Log("run"), {request.Word},
                       false);
    EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(request.ExitStatus)) << ReadBytes(Log("run"));
    const std::string printed = ReadBytes(Log("run"));
    EXPECT_EQ(printed.rfind(request.Printed, 0), 0u) << printed;
    EXPECT_NE(printed.find("zandrel"), std::string::npos);
    EXPECT_EQ(printed.find("wx check failed"), std::string::npos) << printed;
    EXPECT_FALSE(PathExists(home.File("kestal"))) << "no instance was started";
}

INSTANTIATE_TEST_SUITE_P(
    Words, TerminalRequestTest,
    ::testing::Values(TerminalRequest{"Help", "--help", 0, "Usage: zandrel [IMAGE...]\n"},
                      TerminalRequest{"ShortHelp", "-h", 0, "Usage: zandrel [IMAGE...]\n"},
                      TerminalRequest{"Version", "--version", 0, "zandrel 1.0.278.286\n"},
                      TerminalRequest{"UnknownOption", "--bogus", 2,
                                      "zandrel: unknown option --bogus\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace {

class ImageStartTest : public StartupTest {
protected:
    // The image field's text as a person gets it: the field before the first focused button,
    // reached with Shift+Tab, its whole text selected with Ctrl+A: the PRIMARY selection.
    std::optional<std::string> ImageField(Window window)
    {
        if (RunCommand("xdotool windowfocus --sync " + std::to_string(window)
                       + " key --clearmodifiers shift+Tab ctrl+a") != 0)
            return std::nullopt;
        std::this_thread::sleep_for(200ms);  // GTK claims the selection as it selects
        return x.PrimarySelection(5s);
    }

    std::string Image(const char* name)
    {
        WriteBytes(folder.File(name), "");  // a drop takes it by its name alone
        return name;
    }
};

} // namespace

TEST_F(ImageStartTest, OneImageOnTheCommandLineFillsTheImageField)
{
    ProgramProcess run(ZandrelProgram(), folder.Path(), home.Path(), Log("run"),
                       {Image("Some Game.iso")});
    const Window window = x.WaitForWindow(run.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("run"));
    std::this_thread::sleep_for(300ms);  // the image is taken once the dialog's loop runs
    EXPECT_EQ(ImageField(window), std::optional<std::string>(folder.File("Some Game.iso")))
        << "a relative path is taken from the working folder";
    EXPECT_EQ(x.TitlesOf(run.Pid()), std::vector<std::string>{MainTitle});
    x.RequestClose(window);
    EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));
}

TEST_F(ImageStartTest, SecondStartWithOneImageHandsItToTheRunningCopy)
{
    ProgramProcess first(ZandrelProgram(), folder.Path(), home.Path(), Log("first"));
    const Window window = x.WaitForWindow(first.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("first"));

    struct stat socket {};
    ASSERT_EQ(lstat(home.File("zandrel-kestal.socket").c_str(), &socket), 0);
    EXPECT_EQ(socket.st_mode & 07777, 0600u) << "no one else may hand images over";

    ProgramProcess second(ZandrelProgram(), folder.Path(), home.Path(), Log("second"),
                          {Image("b.cue")});
    EXPECT_EQ(second.WaitForExit(10s), std::optional<int>(0)) << ReadBytes(Log("second"));
    EXPECT_TRUE(x.TitlesOf(second.Pid()).empty()) << "no box: the running copy took the image";
    std::this_thread::sleep_for(500ms);  // the running copy looks for handoffs ten times a second
    EXPECT_EQ(ImageField(window), std::optional<std::string>(folder.File("b.cue")));
    EXPECT_EQ(LockOwner(), std::to_string(first.Pid()));
    x.RequestClose(window);
    EXPECT_EQ(first.WaitForExit(10s), std::optional<int>(0));
    EXPECT_FALSE(PathExists(home.File("zandrel-kestal.socket"))) << "removed at the end";
}

TEST_F(ImageStartTest, SecondStartWithSeveralImagesHasThemQueuedAsADrop)
{
    ProgramProcess first(ZandrelProgram(), folder.Path(), home.Path(), Log("first"));
    const Window window = x.WaitForWindow(first.Pid(), MainTitle, 20s);
    ASSERT_NE(window, 0u) << ReadBytes(Log("first"));

    ProgramProcess second(ZandrelProgram(), folder.Path(), home.Path(), Log("second"),
                          {Image("a.iso"), Image("b.iso")});
    EXPECT_EQ(second.WaitForExit(10s), std::optional<int>(0)) << ReadBytes(Log("second"));
    // A queue needs the drive folder first: the running copy says so, as for such a drop.
    EXPECT_NE(x.WaitForWindow(first.Pid(), "Error", 10s), 0u) << ReadBytes(Log("first"));
    EXPECT_TRUE(x.TitlesOf(second.Pid()).empty());
}
