// SPDX-License-Identifier: GPL-3.0-or-later
// The copy progress of `add` on stderr: a bar that redraws itself on a terminal (percent,
// MB/s, time left), a plain line every few seconds anywhere else (a log, a pipe, CI).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

#include "CopyRate.h"

class ProgressBar {
public:
    using Clock = std::function<double()>;              // seconds, steadily increasing
    using Sink = std::function<void(const wxString&)>;  // where the text goes

    // The rate is counted over the last few seconds (from the moment the bar is made at first),
    // so that it follows the drive rather than the page cache's first burst.
    // A terminal without `escapes` (TERM=dumb, an editor's shell buffer) is redrawn with a
    // carriage return and spaces alone.
    ProgressBar(bool terminal, Sink sink, Clock clock, bool escapes = true);

    // The default: stderr, a terminal when stderr is one (with escapes unless TERM says it has
    // none), the steady clock.
    static ProgressBar ForStderr();

    // A stage before the copy starts (the checks); shown on a terminal only.
    void Stage(const wxString& text);

    // `imageFile`: the game is written as one image file, which the plain line names.
    void Update(std::int64_t bytesDone, std::int64_t bytesTotal, bool imageFile = false);

    // Every byte is written and the drive is catching up: "Flushing to the drive ..." instead
    // of a percentage that does not move.
    void Flushing();

    // Ends the bar's line on a terminal, so that what follows starts on a line of its own.
    void Finish();

    // Seconds between two plain lines when not on a terminal.
    static constexpr double PlainInterval = 5.0;
    // Seconds over which the rate and the time left are counted.
    static constexpr double RateWindow = CopyRate::Window;

private:
    wxString Figures(std::int64_t bytesDone, std::int64_t bytesTotal) const;
    void Draw(const wxString& line);
    // Plain lines go out every PlainInterval; true when one is due.
    bool PlainDue(double now);

    bool Terminal_;
    bool Escapes_;
    Sink Sink_;
    Clock Clock_;
    CopyRate Rate_;
    double LastPlain_ = -1;
    bool FlushingShown_ = false;
    bool LineOpen_ = false;
    std::size_t DrawnLength_ = 0;  // of the line on the terminal, which a shorter one must cover
};

// Whether a terminal of this TERM (null: unset) understands escape sequences.
bool TermHasEscapes(const char* term);
