// SPDX-License-Identifier: GPL-3.0-or-later
// Collects what went wrong during one storage operation into the one text the user sees.
#pragma once

#include <wx/string.h>

#include "Outcome.h"

class StoreProblems {
public:
    void Add(const wxString& problem);
    void Add(const Outcome& result);  // keeps the text of a result that is not Ok

    // Success when nothing was added, otherwise a failure listing every problem, one a line.
    Outcome Result() const;

private:
    wxString Text_;
};
