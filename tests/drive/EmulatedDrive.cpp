// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmulatedDrive.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <unistd.h>

#include "IsoImage.h"

namespace {

// Builds the drive in stages: requirements, backing file, loop device, file system, mount. A stage
// that fails puts its reason in Missing_ and the later ones do not run. Device_, Mounted_ and
// Limited_ record what the destructor has to undo, however far the build got.
const char* const Throttle = "/sys/fs/cgroup/blkio/blkio.throttle.write_bps_device";

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    // The results are spliced into paths and commands, where a trailing newline would break them.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool WriteLine(const char* path, const std::string& line)
{
    std::ofstream file(path);
    file << line << "\n";
    // Flushing hands the line to the kernel now, so a refused write shows in the stream state
    // returned below.
    file.flush();
    return static_cast<bool>(file);
}

} // namespace

EmulatedDrive::EmulatedDrive(int megabytes)
{
    if (::geteuid() != 0)
        Missing_ = "root (a loop device and a write limit on the root blkio cgroup)";
    else if (::access(Throttle, W_OK) != 0)
        Missing_ = std::string("cgroup v1's blkio controller (") + Throttle +
                   "); on cgroup v2 io.max exists only in the root's child groups, which the "
                   "kernel's flusher threads escape";
    else if (RunCommand("command -v losetup >/dev/null && command -v mkfs.ext4 >/dev/null") != 0)
        Missing_ = "losetup and mkfs.ext4";
    if (Missing_.empty())
        Attach(megabytes);
}

void EmulatedDrive::Attach(int megabytes)
{
    const std::string backing = Dir_.File("drive.img");
    MountPoint_ = Dir_.File("mnt");
    if (RunCommand("truncate -s " + std::to_string(megabytes) + "M " + ShellQuote(backing)) != 0 ||
        RunCommand("mkdir " + ShellQuote(MountPoint_)) != 0) {
        Missing_ = "a sparse file for the drive";
        return;
    }
    Device_ = Output("losetup --direct-io=on -f --show " + ShellQuote(backing) + " 2>/dev/null");
    if (Device_.rfind("/dev/loop", 0) != 0) {
        Missing_ = "a free loop device";
        // An empty Device_ tells the destructor that there is nothing to detach.
        Device_.clear();
        return;
    }
    // Dropping the five characters of "/dev/" turns /dev/loop7 into loop7, the name sysfs uses.
    Numbers_ = Output("cat /sys/block/" + Device_.substr(5) + "/dev");
    // No lazy initialisation: its writes would count as the copy's on the device.
    if (RunCommand("mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 " + Device_ +
                   " >/dev/null 2>&1") != 0 ||
        ::mount(Device_.c_str(), MountPoint_.c_str(), "ext4", 0, nullptr) != 0) {
        Missing_ = "an ext4 file system on " + Device_;
        // Device_ stays set, so the destructor still detaches the loop device.
        return;
    }
    Mounted_ = true;
    ::sync();
}

EmulatedDrive::~EmulatedDrive()
{
    // The limit goes first, so that data still waiting is not written out at the slow rate.
    if (Limited_)
        Limit(0);
    if (Mounted_)
        ::umount2(MountPoint_.c_str(), MNT_DETACH);
    if (!Device_.empty())
        RunCommand("losetup -d " + Device_ + " 2>/dev/null");
}

bool EmulatedDrive::Limit(std::int64_t bytesPerSecond)
{
    if (Numbers_.empty())
        return false;
    // Set before the write, so the destructor resets the limit even if this write fails.
    Limited_ = bytesPerSecond != 0;
    return WriteLine(Throttle, Numbers_ + " " + std::to_string(bytesPerSecond));
}

std::int64_t EmulatedDrive::BytesWritten() const
{
    std::ifstream stat("/sys/block/" + Device_.substr(5) + "/stat");
    std::int64_t field = 0, sectors = 0;
    // The loop ends with the seventh field, sectors written, which the kernel counts in units of
    // 512 bytes: 2048 sectors are 1 MiB.
    for (int i = 0; i < 7 && stat >> field; ++i)
        sectors = field;
    return sectors * 512;
}
