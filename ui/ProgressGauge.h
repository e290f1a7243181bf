// The copy's share on the progress dialog's gauge: the gauge shows the percentage the text
// gives while bytes are copied, and pulses where no share is known (the checks, the flush, a
// wait for the drive).
#pragma once

#include <optional>

#include <wx/progdlg.h>

#include "ConversionReport.h"

// The gauge's value for a progress report, or none when it has no share to show. Never 100:
// that would hide the dialog (wxPD_AUTO_HIDE) before the parts are in place.
std::optional<int> GaugeValue(const ConversionProgress& progress);

// Shows `text` with the report's share on the gauge, or with a pulse when it has none.
void ShowProgress(wxProgressDialog& dialog, const ConversionProgress& progress,
                  const wxString& text);
