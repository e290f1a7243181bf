/*
 * Turns an image's path and its detected format into a source of disc sectors, or into a refusal
 * with a text for the user. OpenImageSource opens the file, requires a regular one and passes its
 * descriptor on by move, so that one owner at a time closes it. Plain and compressed images become
 * a source directly, and loose raw frames go through OpenRawBin. A sheet is read as text by
 * OpenSheet, which finds the data track's file, and OpenTrack then opens that file and works out
 * the track's byte range. Both raw paths insist on whole frames before they build a source.
 */
#include "ImageSource.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "CompressedSource.h"
#include "CueSheet.h"
#include "FileIo.h"
#include "ImageChecks.h"
#include "PlainIsoSource.h"
#include "RawTrackSource.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// One mebibyte, 1048576 bytes; a longer file is refused before any parsing.
constexpr std::size_t MaxSheetBytes = 1 << 20;
// 16 * 2352 + 15 = 37647: in the frame of sector 16, past 12 sync bytes and 3 address bytes,
// stands the header's mode byte.
constexpr std::size_t RawModeByteAt = 16 * RawFrameBytes + 15;

OpenedSource Refused(const wxString& problem)
{
    return {nullptr, problem, {}};
}

std::optional<std::int64_t> FileBytes(int fd)
{
    struct stat info {};
    // Nothing is returned for a folder or device as well as for a failed fstat: st_size is a byte
    // count to rely on just for regular files.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

OpenedSource NotWholeSectors(const wxString& name, std::size_t frameBytes, std::int64_t bytes)
{
    return Refused(wxString::Format(
        _("The data track in \"%s\" is not a whole number of %u-byte sectors: it holds %lld bytes."),
        name, static_cast<unsigned>(frameBytes), static_cast<long long>(bytes)));
}

OpenedSource OpenRawBin(UniqueFd file, const wxString& path, std::int64_t bytes)
{
    unsigned char mode = 0;
    // Anything but one byte read covers both an error and a file that ends before sector 16;
    // neither leaves a mode to go by.
    if (ReadSomeAt(file.Get(), &mode, 1, static_cast<off_t>(RawModeByteAt)) != 1)
        return Refused(_("This is not a valid iso file."));
    // Without a sheet, the frame header is what tells the mode. Each value other than 1 is taken
    // as mode 2.
    const FrameLayout layout = LayoutOf(mode == 1 ? TrackMode::Mode1_2352 : TrackMode::Mode2_2352);
    // With 2352-byte frames, 4704000 bytes make 2000 sectors, while 4704100 leave 100 over and are
    // refused. Without this test the division below would drop the rest silently.
    if (bytes % std::int64_t(layout.FrameBytes) != 0)
        return NotWholeSectors(path, layout.FrameBytes, bytes);
    return {std::make_unique<RawTrackSource>(std::move(file), path, layout, 0,
                                             bytes / std::int64_t(layout.FrameBytes)),
            wxString(), {}};
}

// The sheet's folder, as file-name bytes: where the names it holds are looked up.
std::string FolderOf(const std::string& sheet)
{
    const std::size_t slash = sheet.rfind('/');
    // A sheet named without a folder lies in the working directory, so its tracks are looked up in
    // ".".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : sheet.substr(0, slash);
}

// The file the sheet names; sheets written on systems that ignore case often name it in
// another case than the file has.
std::string TrackFilePath(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    const std::string exact = folder + "/" + name;
    struct stat info {};
    // stat follows links: a link of the exact name that leads nowhere does not count as found, and
    // the folder is searched for another spelling. Names holding a slash are not searched for, as
    // entries are compared one by one within this folder.
    if (::stat(exact.c_str(), &info) == 0 || name.find('/') != std::string::npos)
        return exact;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return exact;
    std::string found = exact;
    // Stops at the first entry equal but for case; with no such entry `found` is still the exact
    // path, and the open that follows reports that name.
    while (const dirent* entry = ::readdir(dir))
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = folder + "/" + entry->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

OpenedSource OpenTrack(const CueDataTrack& track, const std::string& trackPath,
                       const wxString& sheetPath)
{
    const wxString name = TextFromNative(trackPath);
    UniqueFd file(::open(trackPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen() && errno == ENOENT)
        return Refused(wxString::Format(
            _("The sheet \"%s\" names the file \"%s\", which does not exist."), sheetPath, name));
    if (!file.IsOpen())
        return Refused(FileFailure(_("Could not open the image"), name, errno));
    const std::optional<std::int64_t> bytes = FileBytes(file.Get());
    if (!bytes)
        return Refused(wxString::Format(_("The file \"%s\" that the sheet names is not a regular "
                                          "file."),
                                        name));
    const FrameLayout layout = LayoutOf(track.Mode);
    const auto frameBytes = std::int64_t(layout.FrameBytes);
    // Frames are turned into byte offsets within the track file: with 2352-byte frames, a start at
    // frame 150 is byte 352800.
    const std::int64_t start = track.StartFrame * frameBytes;
    // A track without an end frame runs to the end of the file, so the length then depends on the
    // file's real size.
    const std::int64_t end = track.EndFrame ? *track.EndFrame * frameBytes : *bytes;
    // Compared just when the sheet sets an end; otherwise `end` is the file's size itself. The
    // test keeps the source from promising sectors the file does not hold.
    if (track.EndFrame && end > *bytes)
        return Refused(wxString::Format(_("The file \"%s\" ends at byte %lld, before the end of "
                                          "the data track at byte %lld: the dump is cut short."),
                                        name, static_cast<long long>(*bytes),
                                        static_cast<long long>(end)));
    // Catches an empty range too, and has to precede the remainder test: a length of 0 would pass
    // that one and give a source of no sectors.
    if (start >= end)
        return Refused(wxString::Format(_("The file \"%s\" ends before its data track begins."),
                                        name));
    // This can fail just for a track that runs to the end of the file; with an end frame both
    // offsets are multiples of the frame size.
    if ((end - start) % frameBytes != 0)
        return NotWholeSectors(name, layout.FrameBytes, end - start);
    OpenedSource opened{std::make_unique<RawTrackSource>(std::move(file), name, layout, start,
                                                         (end - start) / frameBytes),
                        wxString(), {}};
    // LaterTracks counts the tracks after the data track, numbered from 2: a count of 1 is the
    // second track alone, and a count of 3 reads "tracks 2 to 4". It is a notice, not a refusal,
    // so the source is still returned.
    if (track.LaterTracks > 0)
        opened.Notices.push_back(
            track.LaterTracks == 1
                ? wxString(_("The sheet's second track is not part of the game (audio, as a rule) "
                             "and is left out."))
                : wxString::Format(_("The sheet's tracks 2 to %d are not part of the game (audio, "
                                     "as a rule) and are left out."),
                                   track.LaterTracks + 1));
    return opened;
}

OpenedSource OpenSheet(UniqueFd sheet, const wxString& path)
{
    std::string text;
    // Reading one byte past the limit lets the size test below tell a sheet that just fits from
    // one that is too long.
    if (const int error = ReadAll(sheet.Get(), text, MaxSheetBytes + 1))
        return Refused(FileFailure(_("Could not read the image"), path, error));
    if (text.size() > MaxSheetBytes)
        return Refused(_("This is not a valid iso file."));
    const CueParse parsed = ParseCueSheet(text);
    if (!parsed.Sheet)
        return Refused(wxString::Format(_("The sheet \"%s\" cannot be used: %s"), path,
                                        parsed.Problem));
    const CueDataTrackResult track = DataTrackOf(*parsed.Sheet);
    if (!track.Track)
        return Refused(wxString::Format(_("The sheet \"%s\" cannot be used: %s"), path,
                                        track.Problem));
    const std::optional<std::string> native = NativePath(path);
    // The sheet's path, not the track's, goes along as the last argument, for the message that
    // names both. The sheet's own descriptor closes when this function returns, since the source
    // reads the track file alone.
    return OpenTrack(*track.Track, TrackFilePath(FolderOf(*native), track.Track->FileName), path);
}

} // namespace

OpenedSource OpenImageSource(const wxString& path, ImageFormat format)
{
    int error = 0;
    UniqueFd file = OpenImage(path, error);
    if (!file.IsOpen())
        return Refused(FileFailure(_("Could not open the image"), path, error));
    // Measured on the open descriptor, before the format is looked at, so that each branch below
    // starts from a regular file; a sheet needs the test but not the size.
    const std::optional<std::int64_t> bytes = FileBytes(file.Get());
    if (!bytes)
        return Refused(_("This is not a valid iso file."));
    switch (format) {
    case ImageFormat::PlainIso:
        return {std::make_unique<PlainIsoSource>(std::move(file), path, *bytes), wxString(), {}};
    case ImageFormat::RawBin:
        return OpenRawBin(std::move(file), path, *bytes);
    case ImageFormat::CueSheet:
        return OpenSheet(std::move(file), path);
    case ImageFormat::Cso:
    case ImageFormat::Zso: {
        auto source = std::make_unique<CompressedSource>(std::move(file), path, format);
        // The constructor reports failure through Problem(), so the object exists even when the
        // image cannot be used. The text is taken before the source is dropped, and no such source
        // reaches the caller.
        if (!source->Problem().empty())
            return Refused(source->Problem());
        return {std::move(source), wxString(), {}};
    }
    // Leaves the switch for the refusal below. With each format listed and no default, a compiler
    // can warn when a new one is added and not handled here.
    case ImageFormat::Unknown:
        break;
    }
    return Refused(_("This is not a valid iso file."));
}
