// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFile.h"

#include <cerrno>
#include <dirent.h>
#include <strings.h>

#include <wx/translation.h>

#include "FileIo.h"
#include "ImageChecks.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// 1 << 20 is 1048576 bytes. Both readers below ask ReadAll for one byte more than this, so that a
// sheet of exactly the limit passes and a longer one shows by its size.
constexpr std::size_t MaxSheetBytes = 1 << 20;

ImageFileOpening Refused(const wxString& problem)
{
    return {nullptr, problem, false};
}

bool SameStamp(const struct stat& a, const struct stat& b)
{
    // The nanoseconds count as well as the seconds: a rewrite of equal length within the same
    // second still differs where the file system keeps finer times.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The sheet's folder, as file-name bytes: where the names it holds are looked up.
std::string FolderOf(const std::string& sheet)
{
    // "/games/a.cue" gives "/games", "/a.cue" gives "/" (cutting at slash 0 would leave an empty
    // string), and a bare "a.cue" gives ".", the working directory.
    const std::size_t slash = sheet.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : sheet.substr(0, slash);
}

// The file the sheet names; sheets written on systems that ignore case often name it in
// another case than the file has.
std::string TrackFilePath(const std::string& folder, const std::string& name)
{
    // An absolute name stands on its own; putting the folder in front would point it somewhere
    // else.
    if (!name.empty() && name[0] == '/')
        return name;
    const std::string exact = folder + "/" + name;
    struct stat info {};
    // lstat looks at the entry itself, so a link under the exact name is taken even if it leads
    // nowhere, and no look-alike replaces it. A name with a slash is not searched for, because the
    // loop below compares single entries of one folder and could not match it.
    if (::lstat(exact.c_str(), &info) == 0 || name.find('/') != std::string::npos)
        return exact;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return exact;
    std::string found = exact;
    // The first match in directory order wins. When none matches, or the folder cannot be listed,
    // the exact path is returned, so that the later open fails under the name the sheet gives.
    while (const dirent* entry = ::readdir(dir))
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = folder + "/" + entry->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

// The track file, refused at once when it is no regular file: a FIFO would hold the run for
// ever, a device or a folder holds no track. What a link leads to is what counts.
ImageFileOpening OpenTrackFile(const std::string& path, const wxString& sheet, HeldFile& held)
{
    held.NativePath = path;
    held.Name = TextFromNative(path);
    const wxString notRegular =
        wxString::Format(_("The file \"%s\" that the sheet names is not a regular file."), held.Name);
    struct stat named {};
    // Tells a FIFO, device or folder by name before anything is opened. A failing stat is no
    // refusal here: the open below then fails too or succeeds, and its own error picks the
    // message.
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return Refused(notRegular);
    int error = 0;
    held.Fd = OpenWithoutBlocking(path, held.Status, error);
    if (!held.Fd.IsOpen() && error == ENOENT)
        return Refused(wxString::Format(
            _("The sheet \"%s\" names the file \"%s\", which does not exist."), sheet, held.Name));
    if (!held.Fd.IsOpen())
        return Refused(FileFailure(_("Could not open the image"), held.Name, error));
    // Asked again of the opened file, because the name may have come to lead elsewhere between the
    // stat above and the open.
    if (!S_ISREG(held.Status.st_mode))
        return Refused(notRegular);
    // Success is an empty Problem. File stays null even then, as the opened track travels back
    // through `held`; callers must test Problem.
    return {};
}

// Goes from the sheet's text to its parsed files, to the one data track, to that track's open
// file, and hands the last two to the image. Each step that fails returns its own text and leaves
// the image without a track.
ImageFileOpening OpenSheetTrack(ImageFile& image)
{
    const HeldFile& sheet = image.Image();
    std::string text;
    if (const int error = ReadAll(sheet.Fd.Get(), text, MaxSheetBytes + 1))
        return Refused(FileFailure(_("Could not read the image"), sheet.Name, error));
    if (text.size() > MaxSheetBytes)
        return Refused(_("This is not a valid iso file."));
    const CueParse parsed = ParseCueSheet(text);
    if (!parsed.Sheet)
        return Refused(wxString::Format(_("The sheet \"%s\" cannot be used: %s"), sheet.Name,
                                        parsed.Problem));
    CueDataTrackResult track = DataTrackOf(*parsed.Sheet);
    if (!track.Track)
        return Refused(wxString::Format(_("The sheet \"%s\" cannot be used: %s"), sheet.Name,
                                        track.Problem));
    HeldFile file;
    ImageFileOpening opened = OpenTrackFile(
        TrackFilePath(FolderOf(sheet.NativePath), track.Track->FileName), sheet.Name, file);
    // The track is moved from only now, after its FileName has served to find the file. On a
    // refusal the image keeps no track, and the caller drops it.
    if (opened.Problem.empty())
        image.HoldTrack(std::move(*track.Track), std::move(file));
    return opened;
}

} // namespace

ImageFile::ImageFile(HeldFile image, ImageFormat format)
    : Image_(std::move(image)), Format_(format)
{
}

void ImageFile::HoldTrack(CueDataTrack track, HeldFile file)
{
    // Both members are set together, so that SheetTrack() and Data() speak of the same track.
    SheetTrack_ = std::move(track);
    Track_ = std::move(file);
}

Outcome ImageFile::Unchanged() const
{
    // The second pointer is null when no track is held. Testing Track_ first matters:
    // dereferencing an empty optional is undefined.
    for (const HeldFile* held : {&Image_, Track_ ? &*Track_ : nullptr}) {
        if (!held)
            continue;
        struct stat now {};
        // Asks the descriptor, not the name, so this concerns the very file that was read. An
        // fstat that fails counts as a change, since nothing then vouches for the data.
        if (::fstat(held->Fd.Get(), &now) != 0 || !SameStamp(now, held->Status))
            return Outcome::Failure(wxString::Format(
                _("The image \"%s\" was changed by another program during the conversion."),
                VisibleText(held->Name)));
        // A name that leads nowhere now takes nothing from what was read; one that leads to
        // another file would register a game the parts do not hold.
        struct stat named {};
        // Device and inode number together identify a file; an inode number alone can recur on
        // another file system. stat follows links, so a link pointed at another file also counts
        // as replaced.
        if (::stat(held->NativePath.c_str(), &named) == 0 &&
            (named.st_dev != held->Status.st_dev || named.st_ino != held->Status.st_ino))
            return Outcome::Failure(wxString::Format(
                _("The image \"%s\" was replaced by another file during the conversion."),
                VisibleText(held->Name)));
    }
    return Outcome::Success();
}

ImageFileOpening OpenImageFile(const wxString& path)
{
    // A path that cannot be turned into file-name bytes is reported as EILSEQ, since no system
    // call has run that could have set an error.
    const std::optional<std::string> native = NativePath(path);
    if (!native)
        return Refused(FileFailure(_("Could not open the image"), path, EILSEQ));
    HeldFile held;
    held.NativePath = *native;
    held.Name = path;
    int error = 0;
    held.Fd = OpenWithoutBlocking(*native, held.Status, error);
    // ENOTDIR means that a parent in the path is no folder, so nothing can be at the path either.
    // Problem stays empty in this case: a caller must look at Missing or at File, not at Problem
    // alone.
    if (!held.Fd.IsOpen() && (error == ENOENT || error == ENOTDIR))
        return {nullptr, wxString(), true};
    if (!held.Fd.IsOpen())
        return Refused(FileFailure(_("Could not open the image"), path, error));
    if (!S_ISREG(held.Status.st_mode))
        return Refused(_("This is not a valid iso file."));
    // Has to come before the move in the next statement, which takes the descriptor out of `held`.
    const ImageFormat format = DetectImageFormat(held.Fd.Get());
    auto image = std::make_unique<ImageFile>(std::move(held), format);
    if (format == ImageFormat::CueSheet) {
        // The track's refusal is returned as it is, with a null File; the local image is destroyed
        // and its descriptors are closed with it.
        ImageFileOpening track = OpenSheetTrack(*image);
        if (!track.Problem.empty())
            return track;
    }
    return {std::move(image), wxString(), false};
}

std::vector<std::string> SheetFilePaths(const wxString& sheetPath)
{
    std::vector<std::string> paths;
    const std::optional<std::string> native = NativePath(sheetPath);
    if (!native)
        return paths;
    struct stat status {};
    int error = 0;
    const UniqueFd fd = OpenWithoutBlocking(*native, status, error);
    std::string text;
    // The order matters: the kind is checked before reading, so that a FIFO or device is not read
    // from, and the length is judged once ReadAll has filled `text`.
    if (!fd.IsOpen() || !S_ISREG(status.st_mode) ||
        ReadAll(fd.Get(), text, MaxSheetBytes + 1) != 0 || text.size() > MaxSheetBytes)
        return paths;
    const CueParse parsed = ParseCueSheet(text);
    if (!parsed.Sheet)
        return paths;
    // Takes each file of the sheet, not just the data track's. A path listed here need not exist,
    // because TrackFilePath falls back to the exact name when it finds no match.
    for (const CueFile& file : parsed.Sheet->Files)
        paths.push_back(TrackFilePath(FolderOf(*native), file.Name));
    return paths;
}
