// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopQuestion.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "Quoted.h"

namespace {

std::chrono::milliseconds AskAfterNow = StopQuestion::AskAfter;

} // namespace

void StopQuestion::SetAskAfter(std::chrono::milliseconds after)
{
    AskAfterNow = after;
}

StopQuestion::StopQuestion(wxProgressDialog& dialog, const wxString& gameName,
                           bool restFollows)
    : Dialog_(dialog), GameName_(gameName), RestFollows_(restFollows)
{
}

void StopQuestion::CopyGoesOn()
{
    if (!CopyStart_)
        CopyStart_ = Clock::now();
}

bool StopQuestion::StopRequested()
{
    // The question is modal: while it is open no report is carried out, and none asks again.
    if (Stopped_)
        return true;
    if (Asking_ || !Dialog_.WasCancelled())
        return false;
    if (CopyIsLong() && !UserConfirms()) {
        Dialog_.Resume();
        return false;
    }
    Stopped_ = true;
    return true;
}

bool StopQuestion::CopyIsLong() const
{
    return CopyStart_ && Clock::now() - *CopyStart_ > AskAfterNow;
}

bool StopQuestion::UserConfirms()
{
    Asking_ = true;
    // Over the progress dialog, which holds the application modal: over the disabled main
    // window the box could open beneath it. The dialog calls itself transient, which makes wx
    // pass it over as a parent; it stays until the run ends, so it may hold the box meanwhile.
    // No is the default and anything but Yes (Escape too) goes on: a stray key loses nothing.
    const long extraStyle = Dialog_.GetExtraStyle();
    Dialog_.SetExtraStyle(extraStyle & ~wxWS_EX_TRANSIENT);
    const wxString text =
        RestFollows_ ? _("Stop converting %s? The parts written so far are removed, and the "
                         "images after it in the queue are not added either.")
                     : _("Stop converting %s? The parts written so far are removed.");
    wxMessageDialog question(
        &Dialog_, wxString::Format(text, Quoted(GameName_)),
        _("Processing ISO file"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    const bool confirmed = question.ShowModal() == wxID_YES;
    Dialog_.SetExtraStyle(extraStyle);
    Asking_ = false;
    return confirmed;
}

void SayConversionStopped(wxWindow* parent)
{
    wxMessageBox(_("Conversion stopped; nothing was added."), _("Processing ISO file"),
                 wxICON_INFORMATION, parent);
}
