// The copy progress of `add` on stderr: a bar that redraws itself on a terminal (percent,
// MB/s, time left), a plain line every few seconds anywhere else (a log, a pipe, CI).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

class ProgressBar {
public:
    using Clock = std::function<double()>;              // seconds, steadily increasing
    using Sink = std::function<void(const wxString&)>;  // where the text goes

    // The rate is counted from the moment the bar is made.
    ProgressBar(bool terminal, Sink sink, Clock clock);

    // The default: stderr, a terminal when stderr is one, the steady clock.
    static ProgressBar ForStderr();

    // A stage before the copy starts (the checks); shown on a terminal only.
    void Stage(const wxString& text);

    void Update(std::int64_t bytesDone, std::int64_t bytesTotal);

    // Ends the bar's line on a terminal, so that what follows starts on a line of its own.
    void Finish();

    // Seconds between two plain lines when not on a terminal.
    static constexpr double PlainInterval = 5.0;

private:
    wxString Figures(std::int64_t bytesDone, std::int64_t bytesTotal, double now) const;
    void Draw(const wxString& line);

    bool Terminal_;
    Sink Sink_;
    Clock Clock_;
    double Start_;
    double LastPlain_ = -1;
    bool LineOpen_ = false;
};

// "m:ss", or "h:mm:ss" from an hour on.
wxString DurationText(double seconds);
