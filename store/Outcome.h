// SPDX-License-Identifier: GPL-3.0-or-later
// What an operation did: done, stopped at the user's request, or not done, with the reason the
// user is told. Storage operations, the copies of a conversion and an export all answer so.
#pragma once

#include <wx/string.h>

struct Outcome {
    enum class Kind {
        Done,      // everything asked for happened
        Stopped,   // the user asked to stop; what the operation wrote is gone again
        NotFound,  // no list loaded, or no record of that name: nothing changed
        Refused,   // checked before anything changed, and refused: nothing changed
        Failed     // something could not be done; Error names the file and the reason
    };

    Kind Result = Kind::Done;
    wxString Error;  // for Refused and Failed: the file concerned and the system's reason
    // For Done: what the user should still know (a backup that could not be kept); empty
    // when everything went as it should.
    wxString Warning;

    bool Ok() const { return Result == Kind::Done; }

    static Outcome Success() { return {}; }
    static Outcome SuccessWithWarning(const wxString& warning)
    {
        return {Kind::Done, wxString(), warning};
    }
    static Outcome Stop() { return {Kind::Stopped, wxString(), wxString()}; }
    static Outcome NoMatch() { return {Kind::NotFound, wxString(), wxString()}; }
    static Outcome Refusal(const wxString& why) { return {Kind::Refused, why, wxString()}; }
    static Outcome Failure(const wxString& why) { return {Kind::Failed, why, wxString()}; }
};
