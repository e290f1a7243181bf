// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressGauge.h"

#include <algorithm>

#include <wx/translation.h>

std::optional<int> GaugeShare(std::int64_t done, std::int64_t total)
{
    if (total <= 0 || done >= total)
        return std::nullopt;
    return static_cast<int>(std::min<std::int64_t>(99, std::max<std::int64_t>(done, 0) * 100 / total));
}

std::optional<int> GaugeValue(const ConversionProgress& progress)
{
    // The conversion's last figures still show while its parts are put in place.
    if (progress.Flushing || progress.BytesTotal <= 0)
        return std::nullopt;
    return GaugeShare(progress.BytesDone, progress.BytesTotal).value_or(99);
}

std::unique_ptr<wxProgressDialog> MakeProgressDialog(wxWindow* parent, int lines)
{
    wxString room(wxT(' '), 46);
    for (int line = 1; line < lines; ++line)
        room += wxT("\n ");
    return std::make_unique<wxProgressDialog>(
        _("Processing ISO file"), room, 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH);
}

void ShowProgress(wxProgressDialog& dialog, const ConversionProgress& progress,
                  const wxString& text)
{
    // The dialog grows by itself only when its text gets wider; a text of more lines than
    // before would be cut off.
    const bool taller = text.Freq(wxT('\n')) > dialog.GetMessage().Freq(wxT('\n'));
    if (const std::optional<int> value = GaugeValue(progress))
        dialog.Update(*value, text);
    else
        dialog.Pulse(text);
    if (taller)
        dialog.Fit();
}
