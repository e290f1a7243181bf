// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyRate.h"

#include <chrono>
#include <cmath>

#include <wx/translation.h>

namespace {

constexpr double BytesPerMB = 1e6;

} // namespace

CopyRate::CopyRate(double now, std::int64_t bytesDone)
{
    // This first sample keeps the deque from ever being empty, which Text relies on when it takes
    // the front and the back.
    Samples_.push_back({now, bytesDone});
}

// Keeps the samples of the last Window seconds, and the one just before them as the start.
void CopyRate::Note(double now, std::int64_t bytesDone)
{
    Samples_.push_back({now, bytesDone});
    // The second sample is tested, so the first goes only once its successor is old enough to
    // start the window. With notes at 0, 1, 2 and so on to 6 seconds, the sample at 0 goes and the
    // one at 1 becomes the start, exactly 5 seconds back.
    while (Samples_.size() > 2 && now - Samples_[1].When >= Window)
        Samples_.pop_front();
}

wxString CopyRate::Text(std::int64_t bytesTotal) const
{
    const Sample& first = Samples_.front();
    const Sample& last = Samples_.back();
    const double elapsed = last.When - first.When;
    const std::int64_t moved = last.Bytes - first.Bytes;
    // Also keeps both divisions below from dividing by zero.
    if (elapsed <= 0 || moved <= 0)
        return _("  --.- MB/s  --:-- left");
    const double rate = static_cast<double>(moved) / elapsed;
    const double left = static_cast<double>(bytesTotal - last.Bytes) / rate;
    return wxString::Format(_("  %.1f MB/s  %s left"), rate / BytesPerMB, DurationText(left));
}

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

wxString DurationText(double seconds)
{
    // Rounding before the split turns 59.6 into "1:00" rather than "0:60".
    const long total = seconds < 0 ? 0 : std::lround(seconds);
    if (total >= 3600)
        return wxString::Format(wxT("%ld:%02ld:%02ld"), total / 3600, total / 60 % 60,
                                total % 60);
    return wxString::Format(wxT("%ld:%02ld"), total / 60, total % 60);
}
