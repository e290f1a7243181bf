// The conversion's reports on screen: the stages and the copy's progress text on the progress
// dialog, a failure in an "Error" box, a stop request from the dialog's abort button or close box.
#pragma once

#include <wx/progdlg.h>

#include "ConversionReport.h"

class GuiConversionReport : public ConversionReport {
public:
    explicit GuiConversionReport(wxProgressDialog& dialog) : Dialog_(dialog) {}

    void Status(const wxString& text) override;
    void Failure(const wxString& text) override;
    void Warning(const wxString& text) override;
    void Progress(const ConversionProgress& progress) override;
    bool StopRequested() override;

private:
    wxProgressDialog& Dialog_;
};
