// SPDX-License-Identifier: GPL-3.0-or-later
// A CUE sheet's text, whatever it holds: the sheet parser and the placing of its first track.
#include <string>

#include "CueSheet.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The length is passed along, so NUL bytes in the input reach the parser instead of ending the
    // text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CueParse parsed = ParseCueSheet(text);
    FuzzCheck(parsed.Sheet.has_value() == parsed.Problem.empty(), "a sheet or a reason, never both");
    if (!parsed.Sheet)
        return 0;
    // These two rules are checked before DataTrackOf gets the sheet, so a breach stops here and
    // not as a bad access later.
    FuzzCheck(!parsed.Sheet->Tracks.empty(), "a parsed sheet has a track");
    for (const CueTrack& track : parsed.Sheet->Tracks)
        FuzzCheck(track.File < parsed.Sheet->Files.size(), "every track lies in a named file");
    const CueDataTrackResult placed = DataTrackOf(*parsed.Sheet);
    FuzzCheck(placed.Track.has_value() == placed.Problem.empty(), "a track or a reason, never both");
    if (placed.Track) {
        FuzzCheck(placed.Track->StartFrame >= 0, "the data starts inside its file");
        // An absent EndFrame passes; a present one must be strictly greater, so a start of 150
        // with an end of 150 aborts.
        FuzzCheck(!placed.Track->EndFrame || *placed.Track->EndFrame > placed.Track->StartFrame,
                  "the data track is never empty");
    }
    return 0;
}
