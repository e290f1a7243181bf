// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveKind.h"

#include "DriveDevice.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <vector>

#include <wx/translation.h>

namespace {

// Turns what statfs, mountinfo and udev say about an open folder into a DriveKind, and that into
// the note for the user. DriveFactsOf does the asking and JudgeDrive the deciding, from nothing
// but the facts handed to it. The file system's magic number picks the path: FAT goes by cluster
// count, FUSE by mount type and, where that names no program, by udev's record of the device, and
// the rest mostly by mount type.
constexpr std::int64_t FatMagic = 0x4D44;        // every FAT, kernel vfat and msdos alike
constexpr std::int64_t ExFatMagic = 0x2011BAB0;
constexpr std::int64_t ExtMagic = 0xEF53;        // ext2, ext3 and ext4
constexpr std::int64_t FuseMagic = 0x65735546;   // any FUSE mount

// FAT's kind is its cluster count, whatever its formatter called it.
constexpr std::uint64_t Fat16Clusters = 4085;
constexpr std::uint64_t Fat32Clusters = 65525;

DriveKind Kind(DriveSystem system, const wxString& name, bool fuse = false)
{
    return {system, name, fuse};
}

DriveKind FatOfClusters(std::uint64_t clusters)
{
    // Each limit is the first count of the next kind, so the tests go upwards: 4084 clusters are
    // FAT12, 4085 and 65524 are FAT16, 65525 is FAT32.
    if (clusters < Fat16Clusters)
        return Kind(DriveSystem::Fat12, wxT("FAT12"));
    if (clusters < Fat32Clusters)
        return Kind(DriveSystem::Fat16, wxT("FAT16"));
    return Kind(DriveSystem::Fat32, wxT("FAT32"));
}

// A device udev has described: its file system type and, for FAT, the version it names.
DriveKind DeviceKind(const std::string& type, const std::string& version)
{
    if (type == "vfat" || type == "msdos") {
        if (version == "FAT12")
            return Kind(DriveSystem::Fat12, wxT("FAT12"));
        if (version == "FAT16")
            return Kind(DriveSystem::Fat16, wxT("FAT16"));
        // A missing or other version counts as FAT32, so a record with the type alone still passes
        // LoaderReads().
        return Kind(DriveSystem::Fat32, wxT("FAT32"));
    }
    if (type == "exfat")
        return Kind(DriveSystem::ExFat, wxT("exFAT"));
    if (type == "ntfs")
        return Kind(DriveSystem::Other, wxT("NTFS"));
    // No record, or one without a type, is Unknown, so that the note says the kind could not be
    // told instead of naming one.
    if (type.empty())
        return Kind(DriveSystem::Unknown, wxString());
    return Kind(DriveSystem::Other, wxString::FromUTF8(type));
}

DriveKind FuseKind(const DriveFacts& facts)
{
    const std::string prefix = "fuse.";
    // "fuse.exfat" gives "exfat"; "fuseblk" has no dot after "fuse" and gives an empty subtype, as
    // does an empty mount type.
    const std::string subtype = facts.MountType.compare(0, prefix.size(), prefix) == 0
                                    ? facts.MountType.substr(prefix.size())
                                    : std::string();
    DriveKind kind;
    if (subtype == "fusefat")
        kind = Kind(DriveSystem::Fat32, wxT("FAT32"));
    else if (subtype == "exfat")
        kind = Kind(DriveSystem::ExFat, wxT("exFAT"));
    else if (subtype == "ntfs-3g" || subtype == "ntfs")
        kind = Kind(DriveSystem::Other, wxT("NTFS"));
    else if (subtype.empty())  // "fuseblk": only the device can tell
        kind = DeviceKind(facts.DeviceType, facts.DeviceVersion);
    else
        kind = Kind(DriveSystem::Other, wxString::FromUTF8(subtype));
    // Set after the branches, because each of them replaces the whole kind with one whose Fuse is
    // false.
    kind.Fuse = true;
    return kind;
}

std::string FileText(const std::string& path)
{
    // A file that cannot be opened yields an empty text, which the callers take as nothing known.
    // The stream is read to its end because files under /proc report a size of 0.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

DriveKind JudgeDrive(const DriveFacts& facts)
{
    if (facts.Magic == FatMagic)
        return FatOfClusters(facts.Blocks);
    if (facts.Magic == ExFatMagic)
        return Kind(DriveSystem::ExFat, wxT("exFAT"));
    if (facts.Magic == FuseMagic)
        return FuseKind(facts);
    // Asked before the ext magic, which cannot tell ext2, ext3 and ext4 apart, while the mount
    // type can.
    if (!facts.MountType.empty())
        return Kind(DriveSystem::Other, wxString::FromUTF8(facts.MountType));
    if (facts.Magic == ExtMagic)
        return Kind(DriveSystem::Other, wxT("ext2/3/4"));
    return Kind(DriveSystem::Unknown, wxString());
}

std::string MountTypeOf(const std::string& mountinfo, unsigned major, unsigned minor)
{
    const std::optional<MountEntry> mount = MountEntryOf(mountinfo, major, minor);
    return mount ? mount->Type : std::string();
}

std::string UdevValue(const std::string& udevData, const std::string& key)
{
    // The "=" is part of the prefix, so a longer key that merely begins with this one does not
    // match. The first matching line wins.
    const std::string prefix = "E:" + key + "=";
    std::istringstream lines(udevData);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::string();
}

DriveFacts DriveFactsOf(int folderFd)
{
    DriveFacts facts;
    struct statfs info {};
    if (::fstatfs(folderFd, &info) == 0) {
        facts.Magic = static_cast<std::int64_t>(info.f_type);
        facts.Blocks = static_cast<std::uint64_t>(info.f_blocks);
    }
    struct stat status {};
    // Without the device numbers neither mountinfo nor udev can be searched; the statfs facts
    // alone still settle a kernel FAT or exFAT mount.
    if (::fstat(folderFd, &status) != 0)
        return facts;
    const unsigned major = ::major(status.st_dev), minor = ::minor(status.st_dev);
    facts.MountType = MountTypeOf(FileText("/proc/self/mountinfo"), major, minor);
    // JudgeDrive looks at the device fields on its FUSE path alone, so other mounts skip the udev
    // file.
    if (facts.Magic == FuseMagic) {
        // A block-device FUSE mount carries the device's own numbers.
        const std::string udev = FileText("/run/udev/data/b" + std::to_string(major) + ":" +
                                          std::to_string(minor));
        facts.DeviceType = UdevValue(udev, "ID_FS_TYPE");
        facts.DeviceVersion = UdevValue(udev, "ID_FS_VERSION");
    }
    return facts;
}

DriveKind DriveKindOf(int folderFd)
{
    return JudgeDrive(DriveFactsOf(folderFd));
}

wxString LoaderDriveNote(const DriveKind& kind)
{
    if (kind.LoaderReads())
        return wxString();
    // Comes before the texts below because they print the name, and an Unknown kind has none.
    if (kind.System == DriveSystem::Unknown)
        return _("The loader reads games from FAT32 and exFAT drives; zandrel could not tell the "
                 "drive's file system.");
    const wxString note = wxString::Format(
        _("The loader reads games from FAT32 and exFAT drives; this folder is on %s."), kind.Name);
    if (kind.System == DriveSystem::Fat12 || kind.System == DriveSystem::Fat16)
        return note + wxT(" ") + wxString::Format(_("%s is too small for a DVD."), kind.Name);
    return note;
}
