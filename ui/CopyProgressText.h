// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress dialog says of a copy: the writer's own text, and below it the rate and the
// time left as zandrel-cli shows them, counted from the first report on.
#pragma once

#include <optional>

#include <wx/string.h>

#include "ConversionReport.h"
#include "CopyRate.h"

class CopyProgressText {
public:
    // The text for `progress`, the latest report of the copy.
    wxString Of(const ConversionProgress& progress);

private:
    std::optional<CopyRate> Rate_;
};
