// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveSurvey.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <wx/translation.h>

#include "DriveDevice.h"
#include "DriveFolder.h"
#include "DriveKind.h"
#include "DriveLayout.h"
#include "DriveReader.h"
#include "LeftoverFiles.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Gathers what can be learned of the drive under an open folder into one DriveSurvey, judges it
// against what the loader reads, and renders it as text. SurveyDrive takes the mounted system's
// word first, then lets the device itself add to it or overwrite it, and calls Judge last, which
// looks at nothing but the survey. What cannot be learned stays unset, which the judging passes
// over and the text shows as "unknown"; a drive that could not be read leaves its reason in
// Unread.
constexpr std::uint32_t LoaderSectorSize = 512;

// A path as the user would type it in a shell.
wxString ShellWord(const wxString& path)
{
    // An empty path is quoted too, as otherwise the argument would vanish from the command.
    if (path.find_first_of(wxT(" \t'\"\\$`!*?;&|<>()[]{}~#")) == wxString::npos && !path.empty())
        return path;
    // Inside single quotes the shell takes everything literally but the quote itself, so each one
    // closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    wxString quoted = path;
    quoted.Replace(wxT("'"), wxT("'\\''"));
    return wxT("'") + quoted + wxT("'");
}

// Used when no device path was found. Program is printed as the program's name in the first case
// and as the file system's in the second.
wxString NotLearned(const DriveDevice& device, const wxString& folder)
{
    switch (device.Why) {
    case DriveDevice::Unlearned::FuseProgram:
        return wxString::Format(_("%s does not tell which device or image it reads, so the drive "
                                  "itself was not read: name it, as in zandrel-cli check %s "
                                  "--device /dev/sdb1."),
                                wxString::FromUTF8(device.Program), ShellWord(folder));
    case DriveDevice::Unlearned::NoBlockDevice:
        return wxString::Format(_("The folder's file system (%s) is on no device, so no drive was "
                                  "read."),
                                wxString::FromUTF8(device.Program));
    case DriveDevice::Unlearned::NoMount:
    case DriveDevice::Unlearned::No:
        break;
    }
    return _("The system does not tell which device holds the folder, so the drive itself was not "
             "read: name it with --device.");
}

// The device opened to be read: never written, never held exclusively (exfat-fuse holds its
// device so), never blocking on a FIFO given in its place.
UniqueFd OpenDevice(const std::string& path, int& error)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // errno is saved at once, before fstat or another call can change it.
    error = fd.IsOpen() ? 0 : errno;
    struct stat status {};
    if (fd.IsOpen() && (::fstat(fd.Get(), &status) != 0 ||
                        !(S_ISBLK(status.st_mode) || S_ISREG(status.st_mode)))) {
        // EINVAL is the mark by which UnopenedText knows that the path opened but is no block
        // device or regular file. A failed fstat is reported the same way.
        error = EINVAL;
        return UniqueFd();
    }
    return fd;
}

// `named` says that the user gave the device with --device; the suggested sudo command then
// repeats the option, since without it the next run would go back to searching for the device.
wxString UnopenedText(const std::string& path, int error, const wxString& folder, bool named)
{
    const wxString device = wxString::FromUTF8(path);
    if (error == EINVAL)
        return wxString::Format(_("%s is neither a device nor an image file, so the drive itself "
                                  "was not read."),
                                device);
    // Root refused is refused for good: no command would do better.
    if ((error == EACCES || error == EPERM) && ::geteuid() != 0)
        return wxString::Format(_("The device %s cannot be read (%s), so the drive itself was not "
                                  "read: sudo zandrel-cli check %s reads it."),
                                device, SystemReason(error),
                                ShellWord(folder) + (named ? wxT(" --device ") + ShellWord(device) : wxString()));
    return wxString::Format(_("The device %s cannot be opened (%s), so the drive itself was not read."),
                            device, SystemReason(error));
}

// Matches the exact start in bytes, which is how a volume finds its partition again. The result
// points into `table` and is null when no partition starts there.
const Partition* PartitionAt(const PartitionTable& table, std::uint64_t start)
{
    for (const Partition& partition : table.Partitions)
        if (partition.Start == start)
            return &partition;
    return nullptr;
}

void TakePartition(DriveSurvey& survey, const DriveLayout& layout, const VolumeInfo& volume)
{
    // Set before the lookup, so that a disk without partitions still reports its table as "none".
    survey.PartitionTable = layout.Table.Kind;
    const Partition* partition = PartitionAt(layout.Table, volume.Start);
    if (!partition)
        return;
    survey.PartitionNumber = partition->Number;
    survey.TypeId = partition->TypeId;
    // Other tables leave Active unset, which keeps Judge from asking for an active mark on them.
    if (layout.Table.Kind == "dos")
        survey.Active = partition->Active;
    survey.Alignment = partition->Alignment;
}

void TakeVolume(DriveSurvey& survey, const VolumeInfo& volume)
{
    // Replaces the name AddSystemFacts may have set: what the device holds outranks what the mount
    // is called.
    survey.FileSystem = FileSystemName(volume.Kind);
    if (volume.Kind != FileSystemKind::Fat32 && volume.Kind != FileSystemKind::ExFat &&
        volume.Kind != FileSystemKind::Fat16 && volume.Kind != FileSystemKind::Fat12)
        return;
    // For the FAT kinds and exFAT the volume's own figures replace the sector size of the layout
    // and the size from statvfs; for other kinds those earlier values stand.
    survey.ClusterBytes = volume.ClusterSize;
    survey.SectorBytes = volume.SectorSize;
    survey.Size = volume.Size;
}

// The volume that holds the folder: on a partition whose start the system told, the one at
// that start of its disk; else the one the layout of what was opened picks.
const VolumeInfo* FolderVolume(DriveSurvey& survey, const DriveLayout& layout,
                               std::optional<std::uint64_t> start)
{
    // With `start` unset nothing matches here and the layout's choice decides. The returned
    // pointer leads into `layout`, which must outlive its use.
    for (const VolumeInfo& volume : layout.Volumes)
        if (start && volume.Start == *start)
            return &volume;
    if (layout.Chosen)
        return &layout.Volumes[*layout.Chosen];
    // A sole volume that Choose passed over, such as an NTFS or a damaged one, is still returned:
    // TakeVolume can then name it and OpenReader report its problem, which says more than
    // Unchosen.
    if (layout.Volumes.size() == 1)
        return &layout.Volumes.front();
    survey.Unread = wxString::FromUTF8(layout.Unchosen);
    return nullptr;
}

void OpenReader(DriveSurvey& survey, UniqueFd fd, const VolumeInfo& volume, const DriveFolder& folder,
                const std::optional<MountEntry>& mount)
{
    if (volume.Problem) {
        survey.Problems.push_back(wxString::Format(_("The drive's file system cannot be read: %s"),
                                                   wxString::FromUTF8(volume.Problem->Reason)));
        return;
    }
    VolumeResult<DeviceWindow> whole = DeviceWindow::Whole(fd.Get());
    if (!whole.Ok())
        return;
    // The volume's start counts from the beginning of what was opened, so the window is cut from
    // the whole of `fd`, be that a disk, a partition or an image.
    VolumeResult<std::unique_ptr<Volume>> opened = OpenVolume(whole.Value().Part(volume.Start, volume.Size));
    // Without a mount entry the folder's path inside the file system cannot be worked out, and
    // names could not be looked up, so no reader is made.
    const std::optional<std::string> inside = mount ? FolderInFileSystem(folder.Fd(), *mount) : std::nullopt;
    if (!opened.Ok() || !inside)
        return;  // not FAT32 or exFAT: nothing of the loader's to read
    // The volume reads through this descriptor, so the reader takes over both and keeps the device
    // open as long as it lives.
    survey.Reader = std::make_shared<DriveReader>(std::move(fd), opened.Take(), *inside);
}

void ReadDevice(DriveSurvey& survey, DriveDevice& device, const DriveFolder& folder, bool named)
{
    int error = 0;
    UniqueFd fd = OpenDevice(device.Path, error);
    if (!fd.IsOpen()) {
        survey.Unread = UnopenedText(device.Path, error, folder.Path(), named);
        return;
    }
    // A partition is judged in its disk's table, where the disk can be read; else alone.
    std::optional<std::uint64_t> start;
    // For /dev/sdb1 on /dev/sdb the disk is tried next. If it cannot be opened, `fd` stays on the
    // partition and `start` stays unset, which is how the steps below tell the two cases apart.
    if (device.PartitionStart && device.Disk != device.Path) {
        UniqueFd disk = OpenDevice(device.Disk, error);
        if (disk.IsOpen()) {
            fd = std::move(disk);
            start = device.PartitionStart;
        }
    }
    // No volume id is passed, so a disk with several FAT32 or exFAT partitions and no known start
    // ends with Unread set and no volume.
    VolumeResult<DriveLayout> layout = ReadDriveLayout(fd.Get());
    if (!layout.Ok()) {
        survey.Unread = wxString::Format(_("The device %s cannot be read: %s"),
                                         wxString::FromUTF8(device.Path),
                                         wxString::FromUTF8(layout.Error().Reason));
        return;
    }
    // Taken before the volume is looked for, so the sector size is known even when none can be
    // picked.
    survey.SectorBytes = layout.Value().SectorSize;
    const VolumeInfo* volume = FolderVolume(survey, layout.Value(), start);
    if (!volume)
        return;
    // A partition read by itself shows no table of its own, and "none" would be untrue of its
    // disk. PartitionTable is left unset instead and prints as "unknown".
    const bool partitionAlone = device.PartitionStart && !start;
    if (!partitionAlone)
        TakePartition(survey, layout.Value(), *volume);
    TakeVolume(survey, *volume);
    // Comes last because it gives the descriptor away; `volume` stays valid, as it points into the
    // layout.
    OpenReader(survey, std::move(fd), *volume, folder, device.Mount);
}

void AddSystemFacts(DriveSurvey& survey, const DriveFolder& folder, const DriveDevice& device)
{
    struct statvfs space {};
    // fusefat reports a file system of no blocks: that is no size at all, not an empty drive.
    if (::fstatvfs(folder.Fd(), &space) == 0 && space.f_blocks != 0) {
        // Both counts are in units of f_frsize, and f_bavail leaves out blocks reserved for root.
        // With 1000 blocks of 32768 bytes the result is 32768000. The casts make the product 64
        // bits wide.
        survey.Free = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
        survey.Size = static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize;
    }
    // Without a mount entry both stay unset and print as "unknown", not as "no".
    if (device.Mount) {
        survey.Sync = device.Mount->HasOption("sync");
        survey.Flush = device.Mount->HasOption("flush");
    }
    survey.Removable = device.Removable;
    // The system's word for a kernel mount; a FUSE program's own name is not the file system's.
    const DriveKind kind = DriveKindOf(folder.Fd());
    // Otherwise FileSystem stays empty until TakeVolume fills it; if the device cannot be read
    // either, Judge makes no complaint about the file system.
    if (!kind.Fuse && kind.System != DriveSystem::Unknown)
        survey.FileSystem = TextToUtf8(kind.Name);
}

bool IsFat(const std::string& name)
{
    return name == "FAT32" || name == "FAT16" || name == "FAT12";
}

void JudgeType(DriveSurvey& survey)
{
    // An unset PartitionTable compares unequal to "dos", so an unread table ends here as well.
    if (survey.PartitionTable != std::string("dos") || !survey.TypeId)
        return;
    const std::string type = *survey.TypeId;
    std::string wanted;
    // Either of two types is accepted for FAT32, but one is suggested. For another file system
    // `wanted` stays empty, since Judge has already asked for a reformat.
    if (survey.FileSystem == "FAT32" && type != "0x0b" && type != "0x0c")
        wanted = "0x0c";
    else if (survey.FileSystem == "exFAT" && type != "0x07")
        wanted = "0x07";
    if (wanted.empty())
        return;
    // The command gets the type without "0x" and without a leading zero: in "0x0c" the character
    // at index 2 is '0', so the text from index 3 is taken, "c"; "0x07" gives "7".
    survey.Problems.push_back(wxString::Format(
        _("The partition's type is %s, which does not match its %s file system: set it to %s "
          "(sudo sfdisk --part-type %s %d %s)."),
        type, survey.FileSystem, wanted, ShellWord(wxString::FromUTF8(survey.Disk)),
        survey.PartitionNumber.value_or(1), wanted.substr(wanted[2] == '0' ? 3 : 2)));
}

void Judge(DriveSurvey& survey)
{
    if (survey.PartitionTable == std::string("gpt"))
        survey.Problems.push_back(
            _("The drive's partition table is GPT; the loader reads only MBR (DOS) partition tables: "
              "back up the games, repartition the drive with an MBR and one FAT32 or exFAT "
              "partition, and copy them back."));
    // An empty name means the file system was not learned, which is no reason to advise
    // formatting.
    if (!survey.FileSystem.empty() && survey.FileSystem != "FAT32" && survey.FileSystem != "exFAT")
        survey.Problems.push_back(wxString::Format(
            _("The drive's file system is %s; the loader reads only FAT32 and exFAT: back up the "
              "games, format the drive as FAT32 or exFAT, and copy them back."),
            wxString::FromUTF8(survey.FileSystem)));
    // Asked only for the FAT kinds and exFAT. A FAT32 drive with 4096-byte sectors gets the
    // message; an NTFS one gets just the advice above.
    if (survey.SectorBytes && *survey.SectorBytes != LoaderSectorSize && (IsFat(survey.FileSystem) || survey.FileSystem == "exFAT"))
        survey.Problems.push_back(wxString::Format(
            _("The drive's logical sectors are %llu bytes; the loader is known to read only drives "
              "of 512-byte sectors: use a drive that has them."),
            static_cast<unsigned long long>(*survey.SectorBytes)));
    // Compared with false on purpose: `!survey.Active` would also be true when the flag is unset,
    // and would complain about GPT disks and unread tables.
    if (survey.Active == false)
        survey.Problems.push_back(wxString::Format(
            _("The drive's partition %d is not marked active, and the loader may not see the "
              "drive: mark it active (sudo sfdisk --activate %s %d)."),
            survey.PartitionNumber.value_or(1), ShellWord(wxString::FromUTF8(survey.Disk)),
            survey.PartitionNumber.value_or(1)));
    JudgeType(survey);
    // An unset Sync does not equal true, so an unknown mount raises nothing.
    if (survey.Sync == true)
        survey.Problems.push_back(
            _("The drive is mounted with the option sync, which makes writes very slow: mount it "
              "with flush instead (the desktop's default)."));
}

} // namespace

DriveSurvey SurveyDrive(const DriveFolder& folder, const std::optional<std::string>& named)
{
    DriveSurvey survey;
    (void)::syncfs(folder.Fd());  // what the kernel or a FUSE program holds goes to the device
    DriveDevice device = FindDriveDevice(folder.Fd());
    AddSystemFacts(survey, folder, device);
    // The named device replaces the one found, but the mount entry is carried over, because it
    // describes the folder and OpenReader needs it to place the folder in the file system. The
    // mount options and Removable were already taken from the device that was found.
    if (named) {
        const std::optional<MountEntry> mount = device.Mount;
        device = DriveDevice{};
        device.Path = *named;
        device.Mount = mount;
        AddDiskFacts(device);
        // When no disk is found for the path, it counts as its own disk, so ReadDevice does not
        // try to open a second one.
        if (device.Disk.empty())
            device.Disk = device.Path;
    }
    survey.Device = device.Path;
    survey.Disk = device.Disk;
    if (device.Path.empty())
        survey.Unread = NotLearned(device, folder.Path());
    else
        ReadDevice(survey, device, folder, named.has_value());
    // Runs whether or not the device could be read, so problems seen from the mount alone, such as
    // sync, are still named.
    Judge(survey);
    return survey;
}

namespace {

wxString Unknown()
{
    return _("unknown");
}

// Three answers, not two: an unset value must not read as "no".
wxString YesNo(const std::optional<bool>& value)
{
    if (!value)
        return Unknown();
    return *value ? _("yes") : _("no");
}

wxString Number(const std::optional<std::uint64_t>& value)
{
    // std::uint64_t is not unsigned long long on every platform, and the argument has to match
    // %llu, hence the cast.
    return value ? wxString::Format(wxT("%llu"), static_cast<unsigned long long>(*value)) : Unknown();
}

wxString Size(const std::optional<std::uint64_t>& value)
{
    return value ? ByteSizeText(*value) : Unknown();
}

wxString TextOr(const std::string& text)
{
    return text.empty() ? Unknown() : wxString::FromUTF8(text);
}

wxString Line(const wxString& label, const wxString& value)
{
    return wxT("  ") + label + wxT(" ") + value + wxT("\n");
}

} // namespace

wxString DriveSurveyText(const DriveSurvey& s)
{
    wxString text = _("Drive:") + wxT("\n");
    // The disk is added when it differs from the device, as in "/dev/sdb1 (disk /dev/sdb)"; a
    // whole disk or an image is named once.
    text += Line(_("device:"), TextOr(s.Device) + (s.Disk.empty() || s.Disk == s.Device
                                                       ? wxString()
                                                       : wxString::Format(_(" (disk %s)"), wxString::FromUTF8(s.Disk))));
    text += Line(_("partition table:"), s.PartitionTable ? wxString::FromUTF8(*s.PartitionTable) : Unknown());
    // Left out when no partition was matched, as with a file system on the whole disk, where each
    // value would be unknown.
    if (s.PartitionNumber)
        text += Line(_("partition:"),
                     wxString::Format(_("%d, type %s, active %s, start aligned to %s bytes"),
                                      *s.PartitionNumber, TextOr(s.TypeId.value_or("")), YesNo(s.Active),
                                      Number(s.Alignment)));
    text += Line(_("file system:"), TextOr(s.FileSystem));
    text += Line(_("cluster size:"), Number(s.ClusterBytes));
    text += Line(_("logical sector size:"), Number(s.SectorBytes));
    text += Line(_("size:"), Size(s.Size) + wxT(", ") + _("free:") + wxT(" ") + Size(s.Free));
    text += Line(_("mounted sync:"), YesNo(s.Sync) + wxT(", ") + _("flush:") + wxT(" ") + YesNo(s.Flush));
    text += Line(_("removable:"), YesNo(s.Removable));
    if (!s.Unread.empty())
        text += wxT("  ") + s.Unread + wxT("\n");
    // Printed in the order they were found: an unreadable file system from OpenReader comes before
    // what Judge added.
    for (const wxString& problem : s.Problems)
        text += wxT("  ") + problem + wxT("\n");
    return text;
}
