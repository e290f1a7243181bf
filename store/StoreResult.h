// What a storage operation did, so the caller can tell the user plainly.
#pragma once

#include <wx/string.h>

struct StoreResult {
    enum class Outcome {
        Done,      // everything asked for happened
        NotFound,  // no list loaded, or no record of that name: nothing changed
        Refused,   // checked before anything changed, and refused: nothing changed
        Failed     // something on disk could not be done; the disk may differ from the list
    };

    Outcome Result = Outcome::Done;
    wxString Error;  // for Refused and Failed: the file concerned and the system's reason

    bool Ok() const { return Result == Outcome::Done; }

    static StoreResult Success() { return {}; }
    static StoreResult NoMatch() { return {Outcome::NotFound, wxString()}; }
    static StoreResult Refusal(const wxString& why) { return {Outcome::Refused, why}; }
    static StoreResult Failure(const wxString& why) { return {Outcome::Failed, why}; }
};
