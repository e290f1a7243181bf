// SPDX-License-Identifier: GPL-3.0-or-later
#include "FragmentFix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "ChangeOpening.h"
#include "DriveReader.h"
#include "DriveSurvey.h"
#include "FileIo.h"
#include "MemoryCards.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "RegisterGame.h"
#include "StopToken.h"
#include "SystemError.h"
#include "Text.h"

namespace {

constexpr std::size_t CopyBlock = 4 << 20;

// A file to fix: its folder inside the drive folder ("" for the drive folder) and its name,
// both as file-name bytes.
struct FixTarget {
    std::string Folder;
    std::string Name;
    unsigned Before = 0;

    std::string Inside() const { return Folder.empty() ? Name : Folder + "/" + Name; }
};

std::optional<unsigned> PiecesOf(DriveReader& reader, const std::string& name)
{
    VolumeResult<std::vector<ClusterRun>> runs = reader.RunsOf(name);
    if (!runs.Ok())
        return std::nullopt;
    return static_cast<unsigned>(runs.Value().size());
}

std::vector<FixTarget> FragmentedFiles(const DriveFolder& folder, DriveReader& reader)
{
    std::vector<FixTarget> targets;
    std::vector<GameEntry> entries;
    (void)ReadListRecords(folder, entries);
    for (const GameEntry& entry : entries) {
        const std::optional<wxString> stem = RecordPartStem(entry);
        for (unsigned index = 0; stem && index < entry.Parts; ++index) {
            const std::optional<std::string> name = NativePath(PartFileName(*stem, index));
            const std::optional<unsigned> pieces = name ? PiecesOf(reader, *name) : std::nullopt;
            if (pieces && *pieces > 1)
                targets.push_back({std::string(), *name, *pieces});
        }
    }
    for (const MemoryCard& card : CheckMemoryCards(reader))
        if (card.Runs > 1)
            targets.push_back({CardFolder, card.Name, card.Runs});
    return targets;
}

// Why a copy was not written: the errno, and whether its writes found no room. fusefat refuses
// to grow a file on a full drive with EPERM, which for a file it opened for writing means
// nothing else.
struct CopyFailure {
    int Error = 0;
    bool Full = false;
};

CopyFailure WriteFailure(int error)
{
    return {error, error == ENOSPC || error == EDQUOT || error == EFBIG || error == EPERM};
}

// `from` copied whole into the new file `to` of the same folder, reserved first where the file
// system can, in one sequential pass, and flushed.
CopyFailure CopyInto(const DriveFolder& folder, const std::string& from, const std::string& to,
                     const StopToken* stop)
{
    int error = 0;
    struct stat status {};
    const UniqueFd source = folder.OpenRegular(from, error, status);
    if (!source.IsOpen())
        return {error != 0 ? error : EINVAL, false};
    UniqueFd copy = folder.Open(to, O_WRONLY | O_CREAT | O_EXCL, error, 0644);
    if (!copy.IsOpen())
        return {error, false};
    // fusefat and exfat-fuse reserve nothing: the pass alone decides where the copy lies. Never
    // posix_fallocate, which there writes a byte into every block first.
    if (status.st_size > 0 && ::fallocate(copy.Get(), 0, 0, status.st_size) != 0 && errno == ENOSPC)
        return WriteFailure(ENOSPC);
    std::vector<char> buffer(CopyBlock);
    for (;;) {
        if (stop && stop->Raised())
            return {ECANCELED, false};
        const ssize_t got = ReadSome(source.Get(), buffer.data(), buffer.size());
        if (got < 0)
            return {errno, false};
        if (got == 0)
            break;
        if (const int failed = WriteAll(copy.Get(), buffer.data(), static_cast<std::size_t>(got)))
            return WriteFailure(failed);
    }
    if (::fsync(copy.Get()) != 0)
        return WriteFailure(errno);
    return WriteFailure(copy.Close());
}

class Fixer {
public:
    Fixer(const DriveFolder& drive, const std::optional<std::string>& device, const StopToken* stop)
        : Drive_(drive), Device_(device), Stop_(stop)
    {
    }

    FileFix Fix(const FixTarget& target)
    {
        FileFix fix;
        fix.Name = TextFromNative(target.Inside());
        fix.Before = target.Before;
        const DriveFolder inner(Drive_, TextFromNative(target.Folder));
        const DriveFolder& folder = target.Folder.empty() ? Drive_ : inner;
        const std::string copy = target.Name + ".new";
        // Written before the copy exists: a copy cut short is taken away by the next change.
        PendingIntent intent(Drive_);
        intent.Write(FileRewriteIntent(target.Folder, copy, target.Name));
        const CopyFailure failure = CopyInto(folder, target.Name, copy, Stop_);
        const int error = failure.Error;
        if (error == 0)
            fix.After = CopyPieces(target, copy);
        if (error == 0 && fix.After && *fix.After < fix.Before) {
            if (const int failed = folder.Rename(copy, target.Name))
                fix.Problem = FileFailure(_("Could not rename"), folder.PathOf(TextFromNative(copy)), failed);
            else
                fix.Replaced = true;
        } else if (failure.Full || (error == 0 && fix.After)) {
            fix.NoRoom = true;
        } else {
            fix.Problem = error != 0 ? FileFailure(_("Could not write"), folder.PathOf(TextFromNative(copy)), error)
                                     : _("the new copy's layout could not be read from the drive");
        }
        if (!fix.Replaced)
            (void)folder.Remove(copy);
        (void)folder.Sync();
        return fix;
    }

private:
    // Read from the device afresh: the file system's tables as they are now that the copy is
    // flushed to it.
    std::optional<unsigned> CopyPieces(const FixTarget& target, const std::string& copy)
    {
        const DriveSurvey survey = SurveyDrive(Drive_, Device_);
        if (!survey.Reader)
            return std::nullopt;
        return PiecesOf(*survey.Reader, target.Folder.empty() ? copy : target.Folder + "/" + copy);
    }

    const DriveFolder& Drive_;
    const std::optional<std::string>& Device_;
    const StopToken* Stop_;
};

} // namespace

bool FragmentFix::NoRoomLeft() const
{
    return std::any_of(Files.begin(), Files.end(), [](const FileFix& file) { return file.NoRoom; });
}

FragmentFix FixFragments(const DriveFolder& folder, const std::optional<std::string>& device,
                         const FolderLockWait& wait)
{
    FragmentFix fix;
    ChangeOpening opening;
    const Outcome opened = OpenChange(folder, folder.Path(), wait, opening);
    fix.Notice = opening.Notice;
    if (!opened.Ok()) {
        fix.Refusal = opened.Result == Outcome::Kind::Stopped ? wxString(_("cancelled while waiting for the drive"))
                                                               : opened.Error;
        return fix;
    }
    const DriveSurvey survey = SurveyDrive(folder, device);
    if (!survey.Reader) {
        fix.Refusal = _("The drive's own tables could not be read, so the fix cannot judge the "
                        "pieces and changed nothing.");
        if (!survey.Unread.empty())
            fix.Refusal += wxT(" ") + survey.Unread;
        return fix;
    }
    Fixer fixer(folder, device, wait.Stop);
    // A stop ends the copy under way, which goes; the files not reached stay as they are.
    for (const FixTarget& target : FragmentedFiles(folder, *survey.Reader))
        if (!wait.Stop || !wait.Stop->Raised())
            fix.Files.push_back(fixer.Fix(target));
    return fix;
}

wxString FragmentFixText(const FragmentFix& fix)
{
    wxString text = fix.Notice.empty() ? wxString() : fix.Notice + wxT("\n");
    if (!fix.Refusal.empty())
        return text + fix.Refusal + wxT("\n");
    if (fix.Files.empty())
        return text + _("No file is fragmented: nothing to fix.") + wxT("\n");
    text += _("Fix of the fragmented files:") + wxT("\n");
    for (const FileFix& file : fix.Files) {
        wxString line;
        if (file.Replaced)
            line = wxString::Format(_("%u pieces before, %u after"), file.Before, *file.After);
        else if (file.NoRoom)
            line = wxString::Format(_("%u pieces, kept: the free space holds no copy in fewer pieces"),
                                    file.Before);
        else
            line = wxString::Format(_("%u pieces, kept: %s"), file.Before, file.Problem);
        text += wxT("  ") + Quoted(VisibleText(file.Name)) + wxT(": ") + line + wxT("\n");
    }
    if (fix.NoRoomLeft())
        text += _("Where the free space allows no better copy, do as the loader's documentation "
                  "advises: copy everything off the drive, format it, and copy the files back one "
                  "at a time (see the README).") +
                wxT("\n");
    return text;
}
