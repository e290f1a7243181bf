// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <wx/translation.h>

#include "Terminal.h"

namespace {

// The number of cells between the brackets; each cell stands for a thirtieth of the copy.
constexpr int BarWidth = 30;
// A total of zero or less counts as complete, which also avoids the division by it. The clamp to
// 0..1 keeps Bar from asking for a negative run of characters.
double Fraction(std::int64_t done, std::int64_t total)
{
    if (total <= 0)
        return 1.0;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    return fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
}

wxString Bar(double fraction)
{
    // The cast truncates, so the last # appears only at 1.0: 0.99 * 30 is 29.7 and fills 29 cells.
    const int filled = static_cast<int>(fraction * BarWidth);
    return wxT("[") + wxString(wxT('#'), filled) + wxString(wxT('-'), BarWidth - filled) +
           wxT("]");
}

} // namespace

bool TermHasEscapes(const char* term)
{
    return term && *term && std::strcmp(term, "dumb") != 0;
}

// Members are initialised in the order the class declares them, so Clock_ is ready when Rate_
// calls it; declaring Rate_ first would use Clock_ before it exists.
ProgressBar::ProgressBar(bool terminal, Sink sink, Clock clock, bool escapes)
    : Terminal_(terminal),
      Escapes_(escapes),
      Sink_(std::move(sink)),
      Clock_(std::move(clock)),
      Rate_(Clock_())
{
}

ProgressBar ProgressBar::ForStderr()
{
    return ProgressBar(::isatty(STDERR_FILENO) == 1, [](const wxString& text) { PrintErr(text); },
                       SteadySeconds, TermHasEscapes(std::getenv("TERM")));
}

wxString ProgressBar::Figures(std::int64_t bytesDone, std::int64_t bytesTotal) const
{
    return wxString::Format(wxT("%5.1f %%"), 100.0 * Fraction(bytesDone, bytesTotal)) +
           Rate_.Text(bytesTotal);
}

void ProgressBar::Draw(const wxString& line)
{
    // Back to the line's start, the new text, and clear whatever the old one left beyond it.
    if (Escapes_)
        Sink_(wxT("\r") + line + wxT("\x1b[K"));
    else
        Sink_(wxT("\r") + line +
              wxString(wxT(' '), DrawnLength_ > line.length() ? DrawnLength_ - line.length() : 0));
    // This is the longest line since the last Finish, not the latest one: after 60 and then 50
    // characters it stays 60, and each shorter line is padded to that.
    DrawnLength_ = std::max(DrawnLength_, line.length());
    LineOpen_ = true;
}

void ProgressBar::Stage(const wxString& text)
{
    if (Terminal_)
        Draw(VisibleText(text));
}

bool ProgressBar::PlainDue(double now)
{
    // LastPlain_ is negative until a first line is due, so the first call returns true at once.
    if (LastPlain_ >= 0 && now - LastPlain_ < PlainInterval)
        return false;
    LastPlain_ = now;
    return true;
}

void ProgressBar::Update(std::int64_t bytesDone, std::int64_t bytesTotal, bool imageFile)
{
    const double now = Clock_();
    // Noted on each call, even when no plain line is due, so that the rate also has the samples
    // between two lines.
    Rate_.Note(now, bytesDone);
    const wxString figures = Figures(bytesDone, bytesTotal);
    if (Terminal_) {
        Draw(Bar(Fraction(bytesDone, bytesTotal)) + wxT(" ") + figures);
        return;
    }
    if (PlainDue(now))
        Sink_((imageFile ? _("Writing the image file: ") : _("Writing game parts: ")) + figures +
              wxT("\n"));
}

void ProgressBar::Flushing()
{
    const wxString text = _("Flushing to the drive ...");
    if (Terminal_) {
        Draw(text);
        return;
    }
    // Said once when it starts, then like the plain progress lines.
    if (!FlushingShown_ || PlainDue(Clock_()))
        Sink_(text + wxT("\n"));
    // The first message skips PlainDue and leaves LastPlain_ alone, so the second one is timed
    // from the last plain progress line.
    FlushingShown_ = true;
}

void ProgressBar::Finish()
{
    // Only Draw opens a line, so off a terminal, or on a second call, nothing is printed.
    if (LineOpen_)
        Sink_(wxT("\n"));
    LineOpen_ = false;
    DrawnLength_ = 0;
}
