#include "ProgressGauge.h"

#include <algorithm>

std::optional<int> GaugeValue(const ConversionProgress& progress)
{
    if (progress.Flushing || progress.BytesTotal <= 0)
        return std::nullopt;
    const std::int64_t done = std::clamp<std::int64_t>(progress.BytesDone, 0, progress.BytesTotal);
    return static_cast<int>(std::min<std::int64_t>(99, done * 100 / progress.BytesTotal));
}

void ShowProgress(wxProgressDialog& dialog, const ConversionProgress& progress,
                  const wxString& text)
{
    if (const std::optional<int> value = GaugeValue(progress))
        dialog.Update(*value, text);
    else
        dialog.Pulse(text);
}
