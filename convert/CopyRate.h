// SPDX-License-Identifier: GPL-3.0-or-later
// A copy's rate and the time it has left, as both programs show them: counted over the last
// few seconds, so that they follow the drive rather than the page cache's first burst.
#pragma once

#include <cstdint>
#include <deque>

#include <wx/string.h>

class CopyRate {
public:
    // Seconds over which the rate and the time left are counted.
    static constexpr double Window = 5.0;

    // The copy starts at `now` (seconds, steadily increasing) with `bytesDone` copied.
    explicit CopyRate(double now, std::int64_t bytesDone = 0);

    // `bytesDone` of the copy are copied at `now`.
    void Note(double now, std::int64_t bytesDone);

    // "  12.3 MB/s  1:05 left" at the last note, or "  --.- MB/s  --:-- left" while nothing
    // has moved yet.
    wxString Text(std::int64_t bytesTotal) const;

private:
    struct Sample {
        double When;
        std::int64_t Bytes;
    };
    std::deque<Sample> Samples_;  // the window's first sample is the rate's start
};

// The steady clock in seconds, the clock CopyRate is meant for.
double SteadySeconds();

// "m:ss", or "h:mm:ss" from an hour on.
wxString DurationText(double seconds);
