// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportSource.h"

#include <sys/stat.h>

#include <wx/translation.h>

#include "ExportTarget.h"
#include "GameCheck.h"
#include "ListChange.h"
#include "PartFiles.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// The messages name the file as the user would type it, made visible.
Outcome PartFailure(const wxString& what, const wxString& path, int error)
{
    return Outcome::Failure(FileFailure(what, VisibleText(path), error));
}

Outcome OpenPartFile(const DriveFolder& drive, const wxString& name, bool last, OpenPart& part)
{
    // Set before anything can fail, because the messages below name the part by it.
    part.Path = drive.PathOf(name);
    int error = 0;
    struct stat info {};
    part.Fd = drive.OpenRegular(name, error, info);
    if (error != 0)
        return PartFailure(_("cannot read part"), part.Path, error);
    // No error and yet no descriptor means that the name exists but is not a regular file, which
    // gets its own message.
    if (!part.Fd.IsOpen())
        return Outcome::Failure(wxString::Format(_("part %s is not a file"), Quoted(part.Path)));
    part.Size = static_cast<std::uint64_t>(info.st_size);
    if (!PartSizeFits(part.Size, last))
        return Outcome::Failure(wxString::Format(_("part %s holds %llu bytes, which no part "
                                                   "of its place may hold"),
                                                 Quoted(part.Path),
                                                 static_cast<unsigned long long>(part.Size)));
    return Outcome::Success();
}

Outcome OpenParts(const DriveFolder& drive, ExportSource& source)
{
    const GameEntry& entry = source.Entry;
    const auto stem = RecordPartStem(entry);
    if (!stem)
        return Outcome::Failure(wxString::Format(_("the boot id of %s cannot name a part file"),
                                                 Quoted(NameText(entry))));
    if (entry.Parts == 0)
        return Outcome::Failure(wxString::Format(_("%s has no parts"), Quoted(NameText(entry))));
    // Sized once, then filled in place. A failure midway leaves the earlier parts open in
    // `source`; OpenForExport clears them.
    source.Parts.resize(entry.Parts);
    // With three parts, only i = 2 passes `last` as true, and so only that part may be shorter
    // than the rest.
    for (unsigned i = 0; i < entry.Parts; ++i)
        if (const Outcome opened = OpenPartFile(drive, PartFileName(*stem, i),
                                                i + 1 == entry.Parts, source.Parts[i]);
            !opened.Ok())
            return opened;
    return Outcome::Success();
}

Outcome OpenUnderLock(const wxString& folder, const RecordPick& pick, const wxString& target,
                      const FolderLockWait& wait, ExportSource& source)
{
    // Holds the lock until this function returns, so the record, the target check and the opened
    // parts all belong to one state of the drive.
    const ListChange change(folder, wait);
    GameList current;
    std::size_t index = 0;
    // `index` may be used only after success; it points into `current`, the list read under this
    // lock.
    if (const Outcome found = change.FindRecord(current, pick, index); !found.Ok())
        return found;
    // Copied, since `current` ends with this function while the export goes on using the record.
    source.Entry = current.Entries[index];
    if (const Outcome checked = CheckExportTarget(change.Folder(), source.Entry, target);
        !checked.Ok())
        return checked;
    return OpenParts(change.Folder(), source);
}

} // namespace

// Summed in 64 bits, as a few parts exceed 32: four full parts are already 2^32 bytes. Without
// parts it is 0.
std::uint64_t ExportSource::Total() const
{
    std::uint64_t total = 0;
    for (const OpenPart& part : Parts)
        total += part.Size;
    return total;
}

Outcome OpenForExport(const wxString& folder, const RecordPick& pick, const wxString& target,
                      const FolderLockWait& wait, ExportSource& source)
{
    // Starts empty, so that no part of an earlier export survives the resize in OpenParts.
    source = ExportSource();
    const Outcome opened = OpenUnderLock(folder, pick, target, wait, source);
    // If the third part fails, the record and two open parts are already in `source`; the reset
    // keeps a caller from seeing half a game.
    if (!opened.Ok())
        source = ExportSource();
    return opened;
}
