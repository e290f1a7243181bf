// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntentRecovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "FolderLock.h"
#include "GameRecord.h"
#include "ImageFolder.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "RegisterGame.h"
#include "SystemError.h"
#include "Text.h"

namespace {

enum class Ending { Finished, Undone };

bool SameRecord(const GameEntry& a, const GameEntry& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameRecords(const std::vector<GameEntry>& a, const std::vector<GameEntry>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRecord);
}

// The name an old part is kept under while the new ones take its place.
std::string KeptName(const std::string& part)
{
    return NativePath(KeptPartName(TextFromNative(part))).value_or(part + ".old");
}

// The steps of one recovery on the folder: each looks before it acts, and after the first
// failure none acts any more; Failure says which failed.
class Steps {
public:
    explicit Steps(const DriveFolder& folder) : Folder_(folder) {}

    bool Exists(const std::string& name) const
    {
        struct stat status {};
        return Folder_.Stat(name, status, AT_SYMLINK_NOFOLLOW) == 0;
    }
    bool SameFile(const std::string& a, const std::string& b) const
    {
        struct stat one {}, two {};
        return Folder_.Stat(a, one, AT_SYMLINK_NOFOLLOW) == 0 &&
               Folder_.Stat(b, two, AT_SYMLINK_NOFOLLOW) == 0 && one.st_dev == two.st_dev &&
               one.st_ino == two.st_ino;
    }

    // Renames `from` to `to`, never over a file that is there.
    void Rename(const std::string& from, const std::string& to)
    {
        if (!Failure.empty())
            return;
        if (Exists(to)) {
            Fail(wxString::Format(_("Cannot rename \"%s\": \"%s\" already exists."), PathOf(from),
                                  PathOf(to)));
            return;
        }
        if (const int error = Folder_.Rename(from, to))
            Fail(FileFailure(_("Could not rename"), PathOf(from), error));
    }
    // A file that will not go stays as a file of no game, which `check` names; the change
    // is whole without it.
    void Remove(const std::string& name) const
    {
        if (Failure.empty())
            (void)Folder_.Remove(name);
    }
    void Fail(const wxString& why)
    {
        if (Failure.empty())
            Failure = why;
    }
    bool ReadList(std::vector<GameEntry>& entries)
    {
        const Outcome read = ReadListRecords(Folder_, entries);
        if (!read.Ok())
            Fail(read.Error);
        return Failure.empty();
    }
    // Rewrites the list `now` as `entries` when they differ; false when the rewrite failed
    // (ListFailure says why). After a failed step nothing is written, and the answer is true.
    bool WriteList(const std::vector<GameEntry>& now, const std::vector<GameEntry>& entries)
    {
        if (!Failure.empty() || SameRecords(now, entries))
            return true;
        const Outcome written = ReplaceList(Folder_, entries);
        ListFailure = written.Error;
        return written.Ok();
    }

    wxString Failure;
    wxString ListFailure;

private:
    wxString PathOf(const std::string& name) const { return Folder_.PathOf(TextFromNative(name)); }

    const DriveFolder& Folder_;
};

// The parts still under their old names move, then the record takes the new name; when the
// record cannot be written, the parts take their old names again.
Ending RecoverRename(Steps& steps, const ChangeIntent& intent)
{
    for (const FileMove& move : intent.Moves) {
        if (move.From == move.To || !steps.Exists(move.From))
            continue;
        // Where the parts had second names, the new one is there already.
        if (steps.SameFile(move.From, move.To))
            steps.Remove(move.From);
        else
            steps.Rename(move.From, move.To);
    }
    std::vector<GameEntry> entries;
    if (!steps.ReadList(entries))
        return Ending::Finished;
    const std::vector<GameEntry> now = entries;
    if (intent.Index < entries.size() && SameRecord(entries[intent.Index], intent.Record))
        SetNameBytes(entries[intent.Index], intent.NewName);
    if (steps.WriteList(now, entries))
        return Ending::Finished;
    for (auto move = intent.Moves.rbegin(); move != intent.Moves.rend(); ++move)
        if (move->From != move->To && !steps.Exists(move->From))
            steps.Rename(move->To, move->From);
    return Ending::Undone;
}

// The record went first: when it is still in the list it goes now, then every part does.
Ending RecoverDelete(Steps& steps, const ChangeIntent& intent)
{
    std::vector<GameEntry> entries;
    if (!steps.ReadList(entries))
        return Ending::Finished;
    const std::vector<GameEntry> now = entries;
    if (entries.size() == intent.Count && intent.Index < entries.size() &&
        SameRecord(entries[intent.Index], intent.Record))
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(intent.Index));
    if (!steps.WriteList(now, entries))
        return Ending::Undone;  // nothing else had changed
    for (const std::string& part : intent.Parts)
        steps.Remove(part);
    return Ending::Finished;
}

// Whether the folder a file change acts in is there: one that is gone leaves nothing to do, one
// that cannot be opened fails the recovery.
bool FolderToActIn(const DriveFolder& folder, Steps& driveSteps)
{
    if (folder.IsOpen())
        return true;
    if (folder.OpenError() != ENOENT)
        driveSteps.Fail(FileFailure(_("Could not open the folder"), folder.Path(), folder.OpenError()));
    return false;
}

// The image file still under its old name takes its new one; where both names hold it, the
// old one goes. Where both hold different files the old one stays as it is: the game is whole
// under it. The loader's list cache of the folder goes either way.
Ending RecoverFileRename(const DriveFolder& drive, Steps& driveSteps, const ChangeIntent& intent)
{
    const DriveFolder images(drive, TextFromNative(intent.ImageFolder));
    if (!FolderToActIn(images, driveSteps))
        return Ending::Finished;
    Steps steps(images);
    const FileMove& move = intent.Moves.front();
    Ending ending = Ending::Finished;
    if (steps.Exists(move.From)) {
        if (!steps.Exists(move.To))
            steps.Rename(move.From, move.To);
        else if (steps.SameFile(move.From, move.To))
            steps.Remove(move.From);
        else
            ending = Ending::Undone;
    }
    (void)RemoveLoaderCache(images);
    (void)images.Sync();
    if (!steps.Failure.empty())
        driveSteps.Fail(steps.Failure);
    return ending;
}

// The new copy of a rewrite is only ever renamed over a whole file: where both are there the
// copy goes (the file is whole as it was), where only the copy is it takes the name.
Ending RecoverFileRewrite(const DriveFolder& drive, Steps& driveSteps, const ChangeIntent& intent)
{
    const DriveFolder inner(drive, TextFromNative(intent.ImageFolder));
    const DriveFolder& folder = intent.ImageFolder.empty() ? drive : inner;
    if (!FolderToActIn(folder, driveSteps))
        return Ending::Finished;
    Steps steps(folder);
    const FileMove& move = intent.Moves.front();
    Ending ending = Ending::Finished;
    if (steps.Exists(move.From)) {
        if (steps.Exists(move.To)) {
            steps.Remove(move.From);
            ending = Ending::Undone;
        } else {
            steps.Rename(move.From, move.To);
        }
    }
    (void)folder.Sync();
    if (!steps.Failure.empty())
        driveSteps.Fail(steps.Failure);
    return ending;
}

// The moved game's image folder, or nothing (the drive's steps failed when it would not open).
std::optional<DriveFolder> MovedImageFolder(const DriveFolder& drive, Steps& driveSteps,
                                            const ChangeIntent& intent)
{
    DriveFolder images(drive, TextFromNative(intent.ImageFolder));
    if (images.IsOpen())
        return images;
    if (images.OpenError() != ENOENT)
        driveSteps.Fail(FileFailure(_("Could not open the folder"), images.Path(),
                                    images.OpenError()));
    return std::nullopt;
}

// The list without the record, when it still holds it.
void TakeRecordOff(Steps& steps, const GameEntry& record)
{
    std::vector<GameEntry> entries;
    if (!steps.ReadList(entries))
        return;
    std::vector<GameEntry> without = entries;
    without.erase(std::remove_if(without.begin(), without.end(),
                                 [&record](const GameEntry& e) { return SameRecord(e, record); }),
                  without.end());
    if (!steps.WriteList(entries, without))
        steps.Fail(steps.ListFailure);
}

// The image file takes its name only once whole and checked: with it there, the move goes on
// (the record and the parts go); without it, the parts are the game and the ".new" goes.
Ending RecoverMoveToFile(const DriveFolder& drive, Steps& steps, const ChangeIntent& intent)
{
    const std::optional<DriveFolder> images = MovedImageFolder(drive, steps, intent);
    if (!images || !Steps(*images).Exists(intent.ImageFile)) {
        if (images) {
            (void)images->Remove(NewImageFileName(intent.ImageFile));
            (void)images->Sync();
        }
        return Ending::Undone;
    }
    TakeRecordOff(steps, intent.Record);
    for (const std::string& part : intent.Parts)
        steps.Remove(part);
    (void)RemoveLoaderCache(*images);
    return Ending::Finished;
}

// The record goes in only once every part is whole and checked: with it in the list, the move
// goes on (the image file goes); without it, the image file is the game and the parts go.
Ending RecoverMoveToParts(const DriveFolder& drive, Steps& steps, const ChangeIntent& intent)
{
    std::vector<GameEntry> entries;
    if (!steps.ReadList(entries))
        return Ending::Finished;
    const bool listed = std::any_of(entries.begin(), entries.end(), [&intent](const GameEntry& e) {
        return SameRecord(e, intent.Record);
    });
    if (!listed) {
        for (const std::string& part : intent.Parts)
            steps.Remove(part);
        return Ending::Undone;
    }
    if (const std::optional<DriveFolder> images = MovedImageFolder(drive, steps, intent)) {
        (void)images->Remove(intent.ImageFile);
        (void)RemoveLoaderCache(*images);
        (void)images->Sync();
    }
    return Ending::Finished;
}

class AddRecovery {
public:
    AddRecovery(Steps& steps, const ChangeIntent& intent)
        : Steps_(steps), Intent_(intent), Old_(intent.Parts.begin(), intent.Parts.end())
    {
    }

    Ending Run()
    {
        // Part 00 takes its name last, after the record: once it has, the record names the
        // new game and only the kept old parts are left to go.
        if (!Steps_.Exists(Intent_.Moves.front().From))
            return Finish();
        const bool whole = std::all_of(Intent_.Moves.begin(), Intent_.Moves.end(),
                                       [this](const FileMove& move) { return Present(move); });
        if (!whole)
            return Undo();
        for (const std::string& old : Intent_.Parts)
            if (!Steps_.Exists(KeptName(old)) && Steps_.Exists(old))
                Steps_.Rename(old, KeptName(old));
        for (std::size_t i = Intent_.Moves.size(); i-- > 1;)
            if (Steps_.Exists(Intent_.Moves[i].From))
                Steps_.Rename(Intent_.Moves[i].From, Intent_.Moves[i].To);
        std::vector<GameEntry> entries;
        if (!Steps_.ReadList(entries))
            return Ending::Finished;
        if (!Steps_.WriteList(entries, ListWithGame(entries, Intent_.Record)))
            return Undo();
        Steps_.Rename(Intent_.Moves.front().From, Intent_.Moves.front().To);
        return Finish();
    }

private:
    // A name in place holds the new part when it is no old part's, or the old part is kept.
    bool NewInPlace(const std::string& name) const
    {
        return Steps_.Exists(name) && (!Old_.count(name) || Steps_.Exists(KeptName(name)));
    }
    bool Present(const FileMove& move) const
    {
        return Steps_.Exists(move.From) || NewInPlace(move.To);
    }

    Ending Finish()
    {
        std::vector<GameEntry> entries;
        if (Steps_.ReadList(entries))
            Steps_.WriteList(entries, ListWithGame(entries, Intent_.Record));
        for (const std::string& old : Intent_.Parts)
            Steps_.Remove(KeptName(old));
        return Ending::Finished;
    }

    Ending Undo()
    {
        for (const FileMove& move : Intent_.Moves)
            if (!Steps_.Exists(move.From) && NewInPlace(move.To))
                Steps_.Rename(move.To, move.From);
        for (auto old = Intent_.Parts.rbegin(); old != Intent_.Parts.rend(); ++old)
            if (Steps_.Exists(KeptName(*old)) && !Steps_.Exists(*old))
                Steps_.Rename(KeptName(*old), *old);
        std::vector<GameEntry> entries;
        if (!Steps_.ReadList(entries))
            return Ending::Undone;
        std::vector<GameEntry> restored = entries;
        const auto game = std::find_if(restored.begin(), restored.end(), [this](const GameEntry& e) {
            return SameGame(e, Intent_.Record);
        });
        if (game != restored.end()) {
            if (Intent_.Replaces)
                *game = *Intent_.Replaces;
            else
                restored.erase(game);
        }
        if (!Steps_.WriteList(entries, restored))
            Steps_.Fail(Steps_.ListFailure);
        return Ending::Undone;
    }

    Steps& Steps_;
    const ChangeIntent& Intent_;
    const std::set<std::string> Old_;
};

wxString Notice(IntentAction action, Ending ending, const wxString& name)
{
    const bool finished = ending == Ending::Finished;
    switch (action) {
    case IntentAction::Rename:
    case IntentAction::RenameFile:
        return wxString::Format(finished ? _("An interrupted rename of \"%s\" was finished.")
                                         : _("An interrupted rename of \"%s\" was undone."),
                                name);
    case IntentAction::Add:
        return wxString::Format(finished ? _("An interrupted add of \"%s\" was finished.")
                                         : _("An interrupted add of \"%s\" was undone."),
                                name);
    case IntentAction::RewriteFile:
        return wxString::Format(finished ? _("An interrupted rewrite of \"%s\" was finished.")
                                         : _("An interrupted rewrite of \"%s\" was undone."),
                                name);
    case IntentAction::MoveToFile:
    case IntentAction::MoveToParts:
        return wxString::Format(finished ? _("An interrupted move of \"%s\" was finished.")
                                         : _("An interrupted move of \"%s\" was undone."),
                                name);
    case IntentAction::Delete:
        break;
    }
    return wxString::Format(finished ? _("An interrupted delete of \"%s\" was finished.")
                                     : _("An interrupted delete of \"%s\" was undone."),
                            name);
}

Ending Recover(const DriveFolder& folder, Steps& steps, const ChangeIntent& intent)
{
    switch (intent.Action) {
    case IntentAction::RenameFile:
        return RecoverFileRename(folder, steps, intent);
    case IntentAction::RewriteFile:
        return RecoverFileRewrite(folder, steps, intent);
    case IntentAction::Rename:
        return RecoverRename(steps, intent);
    case IntentAction::Add:
        return AddRecovery(steps, intent).Run();
    case IntentAction::MoveToFile:
        return RecoverMoveToFile(folder, steps, intent);
    case IntentAction::MoveToParts:
        return RecoverMoveToParts(folder, steps, intent);
    case IntentAction::Delete:
        break;
    }
    return RecoverDelete(steps, intent);
}

wxString IntentPath(const DriveFolder& folder)
{
    return folder.PathOf(wxString::FromAscii(IntentFileName));
}

} // namespace

RecoveryReport RecoverChange(const DriveFolder& folder)
{
    RecoveryReport report;
    const IntentRead read = ReadIntent(folder);
    if (read.Result == IntentRead::Status::Unusable)
        report.Problem = read.Problem;
    if (read.Result != IntentRead::Status::Found)
        return report;
    Steps steps(folder);
    const Ending ending = Recover(folder, steps, read.Intent);
    if (!steps.Failure.empty()) {
        report.Problem = steps.Failure;
        return report;
    }
    // The steps are made durable before the file that would repeat them goes.
    (void)folder.Sync();
    if (const int error = RemoveIntentFile(folder))
        report.Problem = FileFailure(_("Could not remove"), IntentPath(folder), error);
    report.Notice = Notice(read.Intent.Action, ending, IntentSubject(read.Intent));
    return report;
}

RecoveryReport RecoverIfFree(const DriveFolder& folder)
{
    struct stat status {};
    if (!folder.IsOpen() || folder.Stat(std::string(IntentFileName), status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    // A folder that cannot be written is never changed, not even to finish a change.
    if (::faccessat(folder.Fd(), ".", W_OK, AT_EACCESS) != 0)
        return {};
    int error = 0;
    const FolderLock lock = FolderLock::TryTake(folder, error);
    if (!lock.Held())
        return {};  // another zandrel is still at work, or the lock cannot be had
    return RecoverChange(folder);
}

wxString UnfinishedChangeRefusal(const DriveFolder& folder, const wxString& problem)
{
    return wxString::Format(
        _("An unfinished change of this drive must be finished first, but \"%s\" could not be "
          "acted on: %s"),
        IntentPath(folder), problem);
}

wxString IntentFileProblem(const DriveFolder& folder)
{
    const IntentRead read = ReadIntent(folder);
    if (read.Result == IntentRead::Status::None)
        return wxString();
    const wxString why =
        read.Result == IntentRead::Status::Unusable
            ? read.Problem
            : wxString::Format(_("an unfinished change of \"%s\", which the next change of the "
                                 "drive finishes"),
                               IntentSubject(read.Intent));
    return VisibleText(wxString::FromAscii(IntentFileName)) + wxT(": ") + why;
}

std::vector<wxString> UnfinishedChanges(const DriveFolder& folder)
{
    const wxString problem = IntentFileProblem(folder);
    return problem.empty() ? std::vector<wxString>() : std::vector<wxString>{problem};
}
