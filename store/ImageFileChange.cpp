// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileChange.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "DriveKind.h"
#include "ImageFolder.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// A name of one entry of its folder: never one that leads up or further down.
bool PlainName(const std::string& name)
{
    // The empty name is turned down too, since it names no entry.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// Images_ starts from an empty name and is replaced once the lock is held. Its initialiser uses
// Drive_, so Drive_ must stay declared before it. Begun_ ends up with the first thing that went
// wrong, or with success.
ImageFileChange::ImageFileChange(const wxString& folder, const std::string& imageFolder,
                                 const std::string& file, const FolderLockWait& wait)
    : Drive_(folder), Images_(Drive_, wxString()), ImageFolder_(imageFolder), File_(file)
{
    // Must come before the look at the file: the opening may recover a change cut short, which can
    // alter what is in the folder.
    Begun_ = OpenChange(Drive_, folder, wait, Opening_);
    if (!Begun_.Ok())
        return;
    // Opened under the lock, so that it is the folder the change is made in.
    if (PlainName(ImageFolder_))
        Images_ = DriveFolder(Drive_, TextFromNative(ImageFolder_));
    const DriveKind kind = DriveKindOf(Drive_.Fd());
    AnyCase_ = kind.IsFat() || kind.System == DriveSystem::ExFat;
    Begun_ = LookAtFile();
}

wxString ImageFileChange::FilePath() const
{
    // Made visible for messages; the file itself is reached by the bytes in File_.
    return VisibleText(Images_.PathOf(TextFromNative(File_)));
}

Outcome ImageFileChange::LookAtFile() const
{
    // Tested first, because with an unusable folder name Images_ is still the one made from the
    // empty name and its state says nothing about the file.
    if (!PlainName(ImageFolder_) || !PlainName(File_))
        return Outcome::NoMatch();
    if (!Images_.IsOpen())
        return Images_.OpenError() == ENOENT
                   ? Outcome::NoMatch()
                   : Outcome::Failure(FileFailure(_("Could not open the folder"),
                                                  VisibleText(Images_.Path()),
                                                  Images_.OpenError()));
    struct stat status {};
    // A link is examined itself instead of its target, so it fails the regular-file test below and
    // is refused.
    if (const int error = Images_.Stat(File_, status, AT_SYMLINK_NOFOLLOW))
        return error == ENOENT ? Outcome::NoMatch()
                               : Outcome::Failure(FileFailure(_("Could not read the folder"),
                                                              VisibleText(Images_.Path()), error));
    if (!S_ISREG(status.st_mode))
        return Outcome::Refusal(wxString::Format(_("%s is not a regular file"), FilePath()));
    return Outcome::Success();
}

Outcome ImageFileChange::Finish(Outcome result) const
{
    (void)Images_.Sync();
    // The cache is removed even after a failed change. If it will not go, a successful result
    // stays successful and gains a warning, while a failed one keeps its own error alone.
    const int error = RemoveLoaderCache(Images_);
    if (error == 0 || !result.Ok())
        return result;
    const wxString left = FileFailure(_("Could not remove"),
                                      VisibleText(Images_.PathOf(wxT("games.bin"))), error);
    // An earlier warning is kept, with this one on a line below it.
    result.Warning = result.Warning.empty() ? left : result.Warning + wxT("\n") + left;
    return result;
}
