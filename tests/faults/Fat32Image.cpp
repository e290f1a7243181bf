// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fat32Image.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "IsoImage.h"

namespace {

// The file-system tools live in sbin, which a test run's PATH may lack.
const char* const ToolPath = "PATH=\"$PATH:/usr/sbin:/sbin\" ";

// Asks the shell where `tool` is, with the sbin directories added to PATH, and gives back the path
// without its line end, or an empty string when the shell finds none. Mount needs the path itself,
// because execl does not search PATH.
std::string Which(const std::string& tool)
{
    CommandOutput found = RunCapturing(std::string(ToolPath) + "command -v " + tool);
    while (!found.Text.empty() && (found.Text.back() == '\n' || found.Text.back() == '\r'))
        found.Text.pop_back();
    return found.Status == 0 ? found.Text : std::string();
}

} // namespace

bool IsMountPoint(const std::string& path)
{
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point, rest;
    while (mounts >> device >> point && std::getline(mounts, rest))
        if (point == path)
            return true;
    return false;
}

namespace {

// Polls the mount table up to 200 times, 25 ms apart, so it gives up after about 5 seconds. Mount
// waits this way for the mount to appear, Unmount for it to go.
bool WaitFor(bool wanted, const std::string& path)
{
    for (int i = 0; i < 200; ++i) {
        if (IsMountPoint(path) == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// "::" stands for the image that mtools is given with -i, so "ul.cfg" becomes "::/ul.cfg", quoted
// for the shell.
std::string MtoolsName(const std::string& name)
{
    return ShellQuote("::/" + name);
}

} // namespace

Fat32Image::Fat32Image(int megabytes)
    : image_(dir_.File("fat32.img")), mountPoint_(dir_.File("drive"))
{
    // Gathers every lacking tool before giving up, so that one skip message names them all.
    for (const char* tool : {"mkfs.fat", "fsck.fat", "fusefat", "mdir", "mcopy", "mshowfat"})
        if (Which(tool).empty())
            missing_ += std::string(missing_.empty() ? "" : ", ") + tool + " is not installed";
    if (Which("fusermount").empty() && Which("fusermount3").empty())
        missing_ += std::string(missing_.empty() ? "" : ", ") + "fusermount is not installed";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        missing_ += std::string(missing_.empty() ? "" : ", ") + "/dev/fuse cannot be opened";
    if (!missing_.empty())
        return;
    // Chained with &&: a failed step stops the rest, and its output ends up in missing_.
    const CommandOutput made = RunCapturing(
        std::string(ToolPath) + "truncate -s " + std::to_string(megabytes) + "M " +
        ShellQuote(image_) + " && mkfs.fat -F 32 -n ZANDREL " + ShellQuote(image_) + " && mkdir " +
        ShellQuote(mountPoint_));
    if (made.Status != 0)
        missing_ = "mkfs.fat failed: " + made.Text;
}

// Runs before dir_ is destroyed, so the daemon no longer holds the image or the mount point by
// then.
Fat32Image::~Fat32Image()
{
    if (Mounted())
        Unmount();
}

bool Fat32Image::Mount()
{
    if (Mounted())
        return true;
    const std::string program = Which("fusefat");
    // The path is looked up before the fork, which leaves the child only system calls. If execl
    // fails, _exit ends the child without running the test program's exit handlers or flushing its
    // buffers a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        // Its chatter about the volume goes nowhere; the checks look at the image instead.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(program.c_str(), "fusefat", "-f", "-o", "rw+", image_.c_str(),
                mountPoint_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Set before the wait, so that on a timeout Unmount finds the child, stops it and reaps it.
    // After a failed fork it is -1 and Unmount has nothing to do.
    daemon_ = child;
    if (child > 0 && WaitFor(true, mountPoint_))
        return true;
    Unmount();
    return false;
}

// True when nothing was mounted, or when fusermount succeeded, the mount is gone and fusefat
// exited with 0.
bool Fat32Image::Unmount()
{
    if (!Mounted())
        return true;
    const std::string fusermount = Which("fusermount").empty() ? "fusermount3" : "fusermount";
    const bool unmounted = RunCapturing(fusermount + " -u " + ShellQuote(mountPoint_)).Status == 0;
    // Without the signal, a daemon that is still serving the mount would keep waitpid below
    // blocked.
    if (!unmounted)
        ::kill(daemon_, SIGTERM);
    int status = 0;
    ::waitpid(daemon_, &status, 0);
    // Mounted() is false from here on, so a second Unmount neither signals nor waits for a process
    // id already reaped.
    daemon_ = -1;
    return unmounted && WaitFor(false, mountPoint_) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CommandOutput Fat32Image::Fsck() const
{
    return RunCapturing(std::string(ToolPath) + "fsck.fat -n " + ShellQuote(image_));
}

std::vector<std::string> Fat32Image::RootNames() const
{
    std::vector<std::string> names;
    std::istringstream lines(RunCapturing("mdir -b -i " + ShellQuote(image_) + " ::").Text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("::/", 0) == 0)
            names.push_back(line.substr(3));
    std::sort(names.begin(), names.end());
    return names;
}

// A failed copy and an empty file both give an empty string. The copy is removed so that no later
// call can read old bytes.
std::string Fat32Image::ReadFile(const std::string& name) const
{
    const std::string copy = dir_.File("mcopy.out");
    const CommandOutput run = RunCapturing("mcopy -n -i " + ShellQuote(image_) + " " +
                                           MtoolsName(name) + " " + ShellQuote(copy));
    std::string bytes = run.Status == 0 ? ReadBytes(copy) : std::string();
    std::remove(copy.c_str());
    return bytes;
}

int Fat32Image::ClusterRuns(const std::string& name) const
{
    // "::/NAME <3-40962> <40970-41000>": one <first-last> per run.
    const CommandOutput shown = RunCapturing("mshowfat -i " + ShellQuote(image_) + " " + MtoolsName(name));
    if (shown.Status != 0)
        return 0;
    // The example line above holds two '<', so it gives 2; an unfragmented file gives 1.
    return static_cast<int>(std::count(shown.Text.begin(), shown.Text.end(), '<'));
}
