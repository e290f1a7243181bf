// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveDevice.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// Works out which device and disk hold an open folder, from /proc/self/mountinfo and sysfs.
// FindDriveDevice looks up the mount by the folder's device numbers and then goes by its type:
// fuseblk uses the mount's source, other fuse types and major 0 give only a reason in Why, and the
// rest go through /sys/dev/block. A file that cannot be read comes out of FileText as empty text,
// so the fact it would give stays unset. FolderInFileSystem takes such a mount and places a folder
// within its file system.
std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FirstLine(const std::string& path)
{
    std::string text = FileText(path);
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

// mountinfo writes a space, tab, newline and backslash in a path as \ooo.
std::string Unescaped(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three characters must follow the backslash, and a first digit of at most 3 keeps the
        // value within one byte: \040 becomes a space.
        if (text[i] == '\\' && text.size() - i > 3 && text[i + 1] >= '0' && text[i + 1] <= '3') {
            plain += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool Listed(const std::string& list, const std::string& option)
{
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (item == option)
            return true;
    return false;
}

std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void AddSysfsFacts(DriveDevice& device, unsigned major, unsigned minor)
{
    const std::string node =
        Resolved("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor));
    if (node.empty())
        return;
    std::string disk = node;
    // In sysfs a partition's directory lies inside its disk's and has a file named partition. For
    // a node ending in sdb/sdb1 the parent gives the disk /dev/sdb, and a start of 2048 gives
    // 1048576 bytes.
    if (::access((node + "/partition").c_str(), F_OK) == 0) {
        disk = DirName(node);
        const std::string start = FirstLine(node + "/start");
        if (!start.empty())
            device.PartitionStart = std::stoull(start) * 512;  // sysfs counts 512-byte sectors
    }
    device.Disk = "/dev/" + BaseName(disk);
    // Read from the disk's directory, as a partition has no such file. Text other than 0 or 1
    // leaves Removable without a value.
    const std::string removable = FirstLine(disk + "/removable");
    if (removable == "0" || removable == "1")
        device.Removable = removable == "1";
}

} // namespace

bool MountEntry::HasOption(const std::string& option) const
{
    return Listed(Options, option) || Listed(SuperOptions, option);
}

std::optional<MountEntry> MountEntryOf(const std::string& mountinfo, unsigned major, unsigned minor)
{
    const std::string device = std::to_string(major) + ":" + std::to_string(minor);
    std::istringstream lines(mountinfo);
    std::optional<MountEntry> found;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = Fields(line);
        // Six fields come before the optional ones, and the third is the device number. In "36 35
        // 8:17 / /mnt rw - vfat /dev/sdb1 rw" the dash is at index 6, so the type is field 7, the
        // source field 8 and the super options field 9.
        if (fields.size() < 6 || fields[2] != device)
            continue;
        // The optional fields end at a lone "-"; type, source and super options follow it.
        for (std::size_t i = 6; i + 3 < fields.size() + 1; ++i)
            if (fields[i] == "-" && i + 2 < fields.size()) {
                found = MountEntry{Unescaped(fields[3]), Unescaped(fields[4]), fields[5],
                                   fields[i + 1],         Unescaped(fields[i + 2]),
                                   i + 3 < fields.size() ? fields[i + 3] : std::string()};
                // Leaves only the search in this line; later lines are still read and may replace
                // the match.
                break;
            }
    }
    return found;
}

void AddDiskFacts(DriveDevice& device)
{
    struct stat status {};
    if (::stat(device.Path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode))
        return;  // an image file: no disk but itself
    AddSysfsFacts(device, ::major(status.st_rdev), ::minor(status.st_rdev));
}

DriveDevice FindDriveDevice(int folderFd)
{
    DriveDevice device;
    struct stat status {};
    if (::fstat(folderFd, &status) != 0) {
        device.Why = DriveDevice::Unlearned::NoMount;
        return device;
    }
    const unsigned major = ::major(status.st_dev), minor = ::minor(status.st_dev);
    device.Mount = MountEntryOf(FileText("/proc/self/mountinfo"), major, minor);
    const std::string type = device.Mount ? device.Mount->Type : std::string();
    if (!device.Mount) {
        device.Why = DriveDevice::Unlearned::NoMount;
    } else if (type == "fuseblk") {
        device.Path = device.Mount->Source;  // a loop device is read as itself, never its file
        AddDiskFacts(device);
    } else if (type.rfind("fuse", 0) == 0) {
        device.Why = DriveDevice::Unlearned::FuseProgram;
        // "fuse.fusefat" gives "fusefat"; a bare "fuse" has nothing after the prefix and is kept
        // whole.
        device.Program = type.size() > 5 ? type.substr(5) : type;
    } else if (major == 0) {
        device.Why = DriveDevice::Unlearned::NoBlockDevice;
        device.Program = type;
    } else {
        AddSysfsFacts(device, major, minor);
        device.Path = "/dev/" + BaseName(Resolved("/sys/dev/block/" + std::to_string(major) +
                                                  ":" + std::to_string(minor)));
        if (device.Disk.empty())
            device.Disk = device.Path;
    }
    // AddDiskFacts names no disk for a source that is not a block device, so the source stands for
    // both.
    if (!device.Path.empty() && device.Disk.empty())
        device.Disk = device.Path;
    return device;
}

std::optional<std::string> FolderInFileSystem(int folderFd, const MountEntry& mount)
{
    const std::string folder = Resolved("/proc/self/fd/" + std::to_string(folderFd));
    // A mount point of "/" becomes empty so that the slash after it stays in the folder's
    // remainder, as it does for other mount points.
    const std::string point = mount.MountPoint == "/" ? std::string() : mount.MountPoint;
    // The mount point must match up to a whole path component: for /mnt/a, the folder /mnt/ab is
    // turned down although it begins the same.
    if (folder.empty() || folder.compare(0, point.size(), point) != 0 ||
        (folder.size() > point.size() && folder[point.size()] != '/'))
        return std::nullopt;
    // Root counts when only a subtree is mounted, as with a bind mount: Root /GAMES, mount point
    // /mnt and folder /mnt/PS2 give GAMES/PS2.
    std::string inside = (mount.Root == "/" ? std::string() : mount.Root) + folder.substr(point.size());
    while (!inside.empty() && inside.front() == '/')
        inside.erase(0, 1);
    return inside;
}
