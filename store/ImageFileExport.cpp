// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileExport.h"

#include <sys/stat.h>

#include <wx/translation.h>

#include "ExportTarget.h"
#include "ImageFileChange.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Opens an image file as an export source of one part and hands it to a writer. The source is
// filled while the ImageFileChange exists, but the write starts after OpenImageFileForExport has
// returned and that change is gone; the descriptor owned by the part carries the file across.
Outcome OpenUnderLock(const ImageFileChange& change, const wxString& target, ExportSource& source)
{
    if (!change.Begun().Ok())
        return change.Begun();
    if (const Outcome checked = CheckExportTarget(change.Drive(), GameEntry{}, target);
        !checked.Ok())
        return checked;
    OpenPart part;
    part.Path = change.FilePath();
    int error = 0;
    struct stat status {};
    part.Fd = change.Images().OpenRegular(change.File(), error, status);
    if (error != 0)
        return Outcome::Failure(FileFailure(_("Could not open the image"), part.Path, error));
    // No error and yet no descriptor means the name is there but is no regular file, so the error
    // has to be tested first.
    if (!part.Fd.IsOpen())
        return Outcome::Refusal(wxString::Format(_("%s is not a regular file"), part.Path));
    part.Size = static_cast<std::uint64_t>(status.st_size);
    source.Parts.push_back(std::move(part));
    return Outcome::Success();
}

} // namespace

Outcome OpenImageFileForExport(const wxString& folder, const std::string& imageFolder,
                               const std::string& file, const wxString& target,
                               const FolderLockWait& wait, ExportSource& source)
{
    source = ExportSource();
    const ImageFileChange change(folder, imageFolder, file, wait);
    const Outcome opened = change.Noted(OpenUnderLock(change, target, source));
    // Cleared again on failure, so that no descriptor stays open in the caller's source.
    if (!opened.Ok())
        source = ExportSource();
    return opened;
}

Outcome ExportImageFile(const wxString& folder, const std::string& imageFolder,
                        const std::string& file, const wxString& output,
                        const FolderLockWait& wait, const StopToken& stop, ByteCount* count,
                        ExportWriter write)
{
    ExportSource source;
    const Outcome opened = OpenImageFileForExport(folder, imageFolder, file, output, wait, source);
    if (!opened.Ok())
        return opened;
    // The source stays in scope for the whole write, which keeps its descriptor open.
    return write(source, output, stop, count);
}
