// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a conversion's progress dialog asks for a stop: its abort button, Escape or close
// box stop a copy that has just begun at once; once the copy has run for longer than
// AskAfter, a stop would throw away much work, so the user is asked first. "No" lets the run
// go on with nothing lost.
#pragma once

#include <chrono>
#include <optional>

#include <wx/progdlg.h>
#include <wx/string.h>

class StopQuestion {
public:
    static constexpr std::chrono::milliseconds AskAfter{10000};

    // The copy time from which on a stop is asked for; tests shorten it rather than wait.
    static void SetAskAfter(std::chrono::milliseconds after);

    // `restFollows`: the game is one of a queue with more after it, which a stop ends too.
    StopQuestion(wxProgressDialog& dialog, const wxString& gameName, bool restFollows = false);

    // A report of the copy's progress came: the first one starts the copy's clock.
    void CopyGoesOn();
    // True once the user has asked for a stop and, where asked, confirmed it.
    bool StopRequested();
    bool Stopped() const { return Stopped_; }

private:
    using Clock = std::chrono::steady_clock;

    bool CopyIsLong() const;
    bool UserConfirms();

    wxProgressDialog& Dialog_;
    wxString GameName_;
    bool RestFollows_;
    std::optional<Clock::time_point> CopyStart_;
    bool Asking_ = false;
    bool Stopped_ = false;
};

// After a stopped conversion of one image: that nothing was added, in a box over `parent`.
void SayConversionStopped(wxWindow* parent);
