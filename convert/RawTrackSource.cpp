// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawTrackSource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <wx/translation.h>

#include "FileIo.h"
#include "SystemError.h"

namespace {

constexpr unsigned char Form2Flag = 0x20;  // in the subheader's submode byte
constexpr std::size_t ModeByteAt = 15;     // after 12 bytes of sync and 3 of address
constexpr std::size_t FramesPerRead = 512;  // 1.2 MB of frames

wxString Upper(const std::string& text)
{
    std::string upper = text;
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 0x7F can have.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return wxString::FromUTF8(upper);
}

} // namespace

FrameLayout LayoutOf(TrackMode mode)
{
    // The 2352-byte frames open with 16 bytes of sync, address and mode, so mode 1 data starts at
    // 16. Mode 2 puts an 8-byte subheader before its data: 16 + 8 = 24, with the submode byte at
    // 16 + 2 = 18. The 2336-byte frames lack those first 16 bytes, so 24 and 18 become 8 and 2.
    switch (mode) {
    case TrackMode::Mode1_2048:
        return {2048, 0, false, 0, std::nullopt};
    case TrackMode::Mode1_2352:
        return {RawFrameBytes, 16, true, 1, std::nullopt};
    case TrackMode::Mode2_2352:
        return {RawFrameBytes, 24, true, 2, std::size_t(18)};
    case TrackMode::Mode2_2336:
        return {2336, 8, false, 0, std::size_t(2)};
    }
    // Reached only by a value outside the enumerators, which then gets the plain 2048-byte layout.
    return {2048, 0, false, 0, std::nullopt};
}

std::optional<TrackMode> TrackModeNamed(const std::string& name)
{
    const wxString upper = Upper(name);
    if (upper == wxT("MODE1/2048"))
        return TrackMode::Mode1_2048;
    if (upper == wxT("MODE1/2352"))
        return TrackMode::Mode1_2352;
    if (upper == wxT("MODE2/2352"))
        return TrackMode::Mode2_2352;
    if (upper == wxT("MODE2/2336"))
        return TrackMode::Mode2_2336;
    return std::nullopt;
}

bool HasFrameSync(const unsigned char* frame, std::size_t size)
{
    static const unsigned char Sync[12] = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    // The size is tested first, so a buffer under 12 bytes is never compared past its end.
    return size >= sizeof Sync && std::memcmp(frame, Sync, sizeof Sync) == 0;
}

std::optional<wxString> FrameFault(const FrameLayout& layout, const unsigned char* frame)
{
    if (layout.Synced && !HasFrameSync(frame, layout.FrameBytes))
        return wxString(_("has no sync pattern"));
    if (layout.Synced && frame[ModeByteAt] != layout.ModeByte)
        return wxString::Format(_("is a mode %d sector in a mode %d track"),
                                static_cast<int>(frame[ModeByteAt]), layout.ModeByte);
    // Only the one bit counts: a submode of 0x28 gives 0x20 and is refused, 0x08 gives 0 and
    // passes. Layouts without a submode byte skip the test.
    if (layout.SubmodeAt && (frame[*layout.SubmodeAt] & Form2Flag) != 0)
        return wxString(_("is a mode 2 Form 2 sector, whose data does not fit in 2048 bytes"));
    return std::nullopt;
}

RawTrackSource::RawTrackSource(UniqueFd file, wxString name, FrameLayout layout,
                               std::int64_t start, std::int64_t frames)
    : File_(std::move(file)), Name_(std::move(name)), Layout_(layout), Start_(start), Frames_(frames)
{
}

Outcome RawTrackSource::Read(std::int64_t first, std::size_t count, unsigned char* out)
{
    return Runs(first, count, out);
}

Outcome RawTrackSource::Check(std::int64_t first, std::size_t count)
{
    // A null `out` makes the run read and check the frames without copying their data.
    return Runs(first, count, nullptr);
}

// In runs of frames, so that the frame buffer stays small whatever the caller asks for.
Outcome RawTrackSource::Runs(std::int64_t first, std::size_t count, unsigned char* out)
{
    // With 100 frames, first 90 and count 10 pass, since 90 + 10 is not above 100; count 11 fails
    // and names sector 100, the last one asked for.
    if (first < 0 || first + std::int64_t(count) > Frames_)
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": sector %lld lies beyond its data track."), Name_,
            static_cast<long long>(first + std::int64_t(count) - 1)));
    // A count of 1200 goes in runs of 512, 512 and 176 frames.
    for (std::size_t done = 0; done < count; done += FramesPerRead) {
        const std::size_t run = std::min(FramesPerRead, count - done);
        const Outcome read = ReadRun(first + std::int64_t(done), run,
                                     out ? out + done * DataSectorBytes : nullptr);
        if (!read.Ok())
            return read;
    }
    return Outcome::Success();
}

Outcome RawTrackSource::ReadRun(std::int64_t first, std::size_t count, unsigned char* out)
{
    const std::size_t bytes = count * Layout_.FrameBytes;
    // The buffer is a member reused by each run, so two reads on one object must not overlap.
    FrameBuffer_.resize(bytes);
    const off_t at = static_cast<off_t>(Start_ + first * std::int64_t(Layout_.FrameBytes));
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop carries on from `got` until the
    // run is whole.
    while (got < bytes) {
        const ssize_t n = ReadSomeAt(File_.Get(), FrameBuffer_.data() + got, bytes - got,
                                     at + static_cast<off_t>(got));
        if (n < 0)
            return Outcome::Failure(FileFailure(_("Could not read the image"), Name_, errno));
        // Zero means the file has ended; without this exit `got` would stop growing and the loop
        // would never finish.
        if (n == 0)
            return Outcome::Failure(wxString::Format(
                _("Could not read the image \"%s\": it ended before the end of its data track."),
                Name_));
        got += static_cast<std::size_t>(n);
    }
    // Each frame is checked just before its data is copied, so after a fault `out` may already
    // hold the sectors before it. The copies are packed: frame 3 of a 2352-byte layout is read at
    // 7056 and its data lands at 6144.
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* frame = FrameBuffer_.data() + i * Layout_.FrameBytes;
        if (const auto fault = FrameFault(Layout_, frame))
            return Outcome::Failure(wxString::Format(
                _("The image \"%s\" is damaged: sector %lld of its data track %s."),
                Name_, static_cast<long long>(first + std::int64_t(i)), *fault));
        if (out)
            std::memcpy(out + i * DataSectorBytes, frame + Layout_.DataAt, DataSectorBytes);
    }
    return Outcome::Success();
}
