// SPDX-License-Identifier: GPL-3.0-or-later
// The data track of a raw CD dump: frames of 2352 (or 2336, or 2048) bytes, each holding one
// 2048-byte sector of data at a fixed place, checked frame by frame as it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ImageSource.h"
#include "UniqueFd.h"

constexpr std::size_t RawFrameBytes = 2352;

enum class TrackMode { Mode1_2048, Mode1_2352, Mode2_2352, Mode2_2336 };

struct FrameLayout {
    std::size_t FrameBytes;
    std::size_t DataAt;        // where the 2048 bytes of data start in a frame
    bool Synced;               // the frame starts with the sync pattern and a header
    int ModeByte;              // the header's mode (0 when the frame has no header)
    std::optional<std::size_t> SubmodeAt;  // mode 2: the subheader's submode byte
};

FrameLayout LayoutOf(TrackMode mode);

// "MODE2/2352" and so on, in any case; nothing for a mode that is not a data mode this reads.
std::optional<TrackMode> TrackModeNamed(const std::string& name);

// The twelve bytes of sync at the start of `frame`: 00, ten FF, 00.
bool HasFrameSync(const unsigned char* frame, std::size_t size);

// Why the frame cannot give its data (nothing when it can): a sync pattern or mode byte that
// does not match the track's mode, or a mode 2 Form 2 frame, whose data is not 2048 bytes.
std::optional<wxString> FrameFault(const FrameLayout& layout, const unsigned char* frame);

class RawTrackSource final : public ImageSource {
public:
    // `frames` frames of `layout` from byte `start` of `file`; `name` is the file as the user
    // knows it.
    RawTrackSource(UniqueFd file, wxString name, FrameLayout layout, std::int64_t start,
                   std::int64_t frames);

    std::int64_t DataBytes() const override { return Frames_ * std::int64_t(DataSectorBytes); }
    Outcome Read(std::int64_t first, std::size_t count, unsigned char* out) override;
    // Every frame's sync, mode and form looked at; no data copied out.
    Outcome Check(std::int64_t first, std::size_t count) override;

private:
    // The frames checked and, with `out`, their data copied into it.
    Outcome ReadRun(std::int64_t first, std::size_t count, unsigned char* out);
    Outcome Runs(std::int64_t first, std::size_t count, unsigned char* out);

    UniqueFd File_;
    const wxString Name_;
    const FrameLayout Layout_;
    const std::int64_t Start_;
    const std::int64_t Frames_;
    std::vector<unsigned char> FrameBuffer_;
};
