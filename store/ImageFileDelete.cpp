// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileDelete.h"

#include <wx/translation.h>

#include "ImageFileChange.h"
#include "SystemError.h"

namespace {

// Deletes one image file as a single change: nothing is touched unless the change has begun, and
// Finish runs only once the file is removed. The outcome, failures included, goes through Noted on
// its way out.
Outcome Delete(const ImageFileChange& change)
{
    if (!change.Begun().Ok())
        return change.Begun();
    if (const int error = change.Images().Remove(change.File()))
        return Outcome::Failure(FileFailure(_("Could not remove"), change.FilePath(), error));
    return change.Finish(Outcome::Success());
}

} // namespace

Outcome DeleteImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const FolderLockWait& wait)
{
    const ImageFileChange change(folder, imageFolder, file, wait);
    return change.Noted(Delete(change));
}
