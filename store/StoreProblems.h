// Collects what went wrong during one storage operation into the one text the user sees.
#pragma once

#include <wx/string.h>

#include "StoreResult.h"

class StoreProblems {
public:
    void Add(const wxString& problem);
    void Add(const StoreResult& result);  // keeps the text of a result that is not Ok

    // Success when nothing was added, otherwise a failure listing every problem, one a line.
    StoreResult Result() const;

private:
    wxString text_;
};
