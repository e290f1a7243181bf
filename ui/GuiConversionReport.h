// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion's reports on screen: the stages and the copy's progress on the progress
// dialog, a failure in an "Error" box, a stop request from the dialog's abort button or close
// box (confirmed first once the copy has run long).
#pragma once

#include <wx/progdlg.h>

#include "ConversionReport.h"
#include "CopyProgressText.h"
#include "StopQuestion.h"

class GuiConversionReport : public ConversionReport {
public:
    GuiConversionReport(wxProgressDialog& dialog, const wxString& gameName)
        : Dialog_(dialog), Stop_(dialog, gameName)
    {
    }

    void Status(const wxString& text) override;
    void Failure(const wxString& text) override;
    void Warning(const wxString& text) override;
    void Progress(const ConversionProgress& progress) override;
    bool StopRequested() override;

    // The user stopped the run, and it ended with no failure of its own.
    bool StoppedByUser() const { return Stop_.Stopped() && !Failed_; }

private:
    wxProgressDialog& Dialog_;
    StopQuestion Stop_;
    CopyProgressText Text_;
    bool Failed_ = false;
};
