// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenImageSource.h"

#include <cerrno>
#include <fcntl.h>

#include <wx/translation.h>

#include "CompressedSource.h"
#include "CueSheet.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "PlainIsoSource.h"
#include "RawTrackSource.h"
#include "SystemError.h"

namespace {

// The mode byte of frame 16. A raw CD frame starts with 12 sync bytes and a 3-byte address, so the
// mode is its byte 15; with 2352-byte frames that is 16 * 2352 + 15 = 37647.
constexpr std::size_t RawModeByteAt = 16 * RawFrameBytes + 15;

// A null reader is how callers recognise a refusal; the text tells them why.
OpenedSource Refused(const wxString& problem)
{
    return {nullptr, problem, {}};
}

// A descriptor of the reader's own for the same open file: closed with the reader.
UniqueFd Shared(const HeldFile& file)
{
    // The duplicate shares one file position with the original, so readers must give an offset
    // with each read. If the duplication fails, the result is not open and errno holds the reason.
    return UniqueFd(::fcntl(file.Fd.Get(), F_DUPFD_CLOEXEC, 0));
}

// The casts match the %u and %lld of the format, which takes its arguments unchecked by type
// conversion.
OpenedSource NotWholeSectors(const wxString& name, std::size_t frameBytes, std::int64_t bytes)
{
    return Refused(wxString::Format(
        _("The data track in \"%s\" is not a whole number of %u-byte sectors: it holds %lld bytes."),
        name, static_cast<unsigned>(frameBytes), static_cast<long long>(bytes)));
}

// Without a sheet the whole file is taken as one data track starting at byte 0. Mode 1 is
// recognised by its byte and any other value is read as mode 2; a file too short to hold that byte
// is refused.
OpenedSource OpenRawBin(UniqueFd file, const wxString& path, std::int64_t bytes)
{
    unsigned char mode = 0;
    if (ReadSomeAt(file.Get(), &mode, 1, static_cast<off_t>(RawModeByteAt)) != 1)
        return Refused(_("This is not a valid iso file."));
    const FrameLayout layout = LayoutOf(mode == 1 ? TrackMode::Mode1_2352 : TrackMode::Mode2_2352);
    if (bytes % std::int64_t(layout.FrameBytes) != 0)
        return NotWholeSectors(path, layout.FrameBytes, bytes);
    return {std::make_unique<RawTrackSource>(std::move(file), path, layout, 0,
                                             bytes / std::int64_t(layout.FrameBytes)),
            wxString(), {}};
}

// Turns the sheet's frame numbers into a byte range of the data file and checks it before a reader
// is made. With 2352-byte frames, a track from frame 0 to frame 1000 covers bytes 0 to 2352000,
// the end not included.
OpenedSource OpenTrack(const CueDataTrack& track, UniqueFd file, const HeldFile& held)
{
    const wxString& name = held.Name;
    const auto bytes = static_cast<std::int64_t>(held.Status.st_size);
    const FrameLayout layout = LayoutOf(track.Mode);
    const auto frameBytes = std::int64_t(layout.FrameBytes);
    const std::int64_t start = track.StartFrame * frameBytes;
    // Without an end frame the track runs to the end of the file.
    const std::int64_t end = track.EndFrame ? *track.EndFrame * frameBytes : bytes;
    if (track.EndFrame && end > bytes)
        return Refused(wxString::Format(_("The file \"%s\" ends at byte %lld, before the end of "
                                          "the data track at byte %lld: the dump is cut short."),
                                        name, static_cast<long long>(bytes),
                                        static_cast<long long>(end)));
    // Tested before the remainder, so that the frame count given to the reader is always above 0.
    if (start >= end)
        return Refused(wxString::Format(_("The file \"%s\" ends before its data track begins."),
                                        name));
    // This can fail only when the end came from the file's size: an end taken from the sheet is a
    // multiple of the frame size, as the start is.
    if ((end - start) % frameBytes != 0)
        return NotWholeSectors(name, layout.FrameBytes, end - start);
    OpenedSource opened{std::make_unique<RawTrackSource>(std::move(file), name, layout, start,
                                                         (end - start) / frameBytes),
                        wxString(), {}};
    // The data track counts as track 1, so 3 later tracks are reported as "tracks 2 to 4".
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

} // namespace

OpenedSource OpenImageSource(const ImageFile& image, ImageFormat format)
{
    // A cue sheet is only text that describes the disc, so the reader works on the data file it
    // names; the other formats are read from the image itself.
    const HeldFile& held = format == ImageFormat::CueSheet ? image.Data() : image.Image();
    UniqueFd file = Shared(held);
    if (!file.IsOpen())
        return Refused(FileFailure(_("Could not open the image"), held.Name, errno));
    const wxString& path = image.Path();
    const auto bytes = static_cast<std::int64_t>(held.Status.st_size);
    switch (format) {
    case ImageFormat::PlainIso:
        return {std::make_unique<PlainIsoSource>(std::move(file), path, bytes), wxString(), {}};
    case ImageFormat::RawBin:
        return OpenRawBin(std::move(file), path, bytes);
    case ImageFormat::CueSheet:
        // A sheet with no data track ends in the same refusal as an unknown format.
        if (!image.SheetTrack())
            break;
        return OpenTrack(*image.SheetTrack(), std::move(file), held);
    case ImageFormat::Cso:
    case ImageFormat::Zso: {
        // The constructor has no return value, so what went wrong in it is asked for before the
        // reader is handed out.
        auto source = std::make_unique<CompressedSource>(std::move(file), path, format);
        if (!source->Problem().empty())
            return Refused(source->Problem());
        return {std::move(source), wxString(), {}};
    }
    case ImageFormat::Unknown:
        break;
    }
    return Refused(_("This is not a valid iso file."));
}

OpenedSource OpenImageSource(const ImageFile& image)
{
    return OpenImageSource(image, image.Format());
}
