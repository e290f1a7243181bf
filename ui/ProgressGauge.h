// SPDX-License-Identifier: GPL-3.0-or-later
// The copy's share on the progress dialog's gauge: the gauge shows the percentage the text
// gives while bytes are copied, and pulses where no share is known (the checks, the flush, a
// wait for the drive).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <wx/progdlg.h>

#include "ConversionReport.h"

// The gauge's value for `done` of `total` bytes copied, or none while the total is unknown or
// every byte is copied (what follows, a flush or the parts put in place, has no share to show).
// Never 100: that would hide the dialog (wxPD_AUTO_HIDE) before the work is over.
std::optional<int> GaugeShare(std::int64_t done, std::int64_t total);

// The same for a conversion's progress report, none while the drive catches up.
std::optional<int> GaugeValue(const ConversionProgress& progress);

// The "Processing ISO file" dialog over `parent`, with room for a text of `lines` lines: made
// that tall at once, it does not grow (and move its button) while the copy goes on.
std::unique_ptr<wxProgressDialog> MakeProgressDialog(wxWindow* parent, int lines);

// Shows `text` with the report's share on the gauge, or with a pulse when it has none.
void ShowProgress(wxProgressDialog& dialog, const ConversionProgress& progress,
                  const wxString& text);
