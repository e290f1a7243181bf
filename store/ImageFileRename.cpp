// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileRename.h"

#include <vector>

#include <wx/translation.h>

#include "ChangeIntent.h"
#include "GameRecord.h"
#include "ImageFileChange.h"
#include "ImageFolder.h"
#include "IsoFileName.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Another file of the folder under `name` (as the drive compares names), or nothing.
std::optional<std::string> Holder(const ImageFileChange& change, const std::string& name,
                                  int& error)
{
    std::vector<std::string> names;
    // Names read before a failure are still searched, so the caller has to look at the error
    // before it relies on the answer.
    error = change.Images().ReadNames(names);
    // The file itself is skipped, so a rename that changes only case, "old.iso" to "OLD.iso", is
    // not refused on a drive that ignores case.
    for (const std::string& other : names)
        if (other != change.File() &&
            (other == name || (change.AnyCase() && SameNameAnyCase(other, name))))
            return other;
    return std::nullopt;
}

// The file's new name, or why there is none.
Outcome NewFileName(const ImageFileChange& change, const wxString& newTitle, std::string& name)
{
    // Parsing yields the boot id, naming style and extension that are carried over; a name that
    // does not parse cannot be renamed here.
    const std::optional<IsoFileName> old = ParseIsoFileName(change.File());
    if (!old)
        return Outcome::NoMatch();
    const std::string title = RenamedTitleBytes(newTitle);
    if (title.empty())
        return Outcome::Refusal(_("the new name is empty"));
    name = ComposeIsoFileName(old->BootId, title, old->Naming, old->Extension);
    // The composed name is checked rather than the title alone, since the prefix and the extension
    // add to its length.
    if (const wxString problem = IsoFileNameProblem(name); !problem.empty())
        return Outcome::Refusal(problem);
    int error = 0;
    const std::optional<std::string> holder = Holder(change, name, error);
    if (error)
        return Outcome::Failure(FileFailure(_("Could not read the folder"),
                                            VisibleText(change.Images().Path()), error));
    if (holder)
        return Outcome::Refusal(wxString::Format(
            _("Cannot rename \"%s\": \"%s\" already exists."), change.FilePath(),
            VisibleText(change.Images().PathOf(TextFromNative(*holder)))));
    return Outcome::Success();
}

Outcome Rename(const ImageFileChange& change, const wxString& newTitle, std::string& renamed)
{
    if (!change.Begun().Ok())
        return change.Begun();
    // Set before any step can fail, so a refusal or a failed rename reports the old name.
    renamed = change.File();
    std::string name;
    if (const Outcome named = NewFileName(change, newTitle, name); !named.Ok())
        return named;
    // Nothing would change, so no intent is written and Finish is not called. Holder skips the
    // file itself, which is why an unchanged name gets this far.
    if (name == change.File())
        return Outcome::Success();
    // A rename that a file system makes in more than one step (FUSE, FAT) is finished by the
    // next zandrel when it is cut short; the intent file goes once the rename is whole.
    PendingIntent intent(change.Drive());
    (void)intent.Write(FileRenameIntent(change.ImageFolderName(), change.File(), name));
    // The intent is written before this call so that it is on the drive if the rename is cut
    // short. Its own failure is ignored and the rename goes on.
    if (const int error = change.Images().Rename(change.File(), name))
        return Outcome::Failure(FileFailure(_("Could not rename"), change.FilePath(), error));
    // Set as soon as the rename has worked and before Finish, so the caller learns the new name
    // whatever Finish returns.
    renamed = name;
    return change.Finish(Outcome::Success());
}

} // namespace

std::string RenamedTitleBytes(const wxString& newTitle)
{
    return RenamedNameBytes(newTitle);
}

Outcome RenameImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const wxString& newTitle,
                        const FolderLockWait& wait, std::string* renamedTo)
{
    const ImageFileChange change(folder, imageFolder, file, wait);
    // Starts as the given name, which is what the caller gets when the change could not begin.
    std::string renamed = file;
    const Outcome result = change.Noted(Rename(change, newTitle, renamed));
    if (renamedTo)
        *renamedTo = renamed;
    return result;
}
