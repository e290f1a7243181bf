// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiConversionReport.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "ProgressGauge.h"
#include "Text.h"

void GuiConversionReport::Status(const wxString& text)
{
    Dialog_.Pulse(text);
}

void GuiConversionReport::Progress(const ConversionProgress& progress)
{
    Stop_.CopyGoesOn();
    ShowProgress(Dialog_, progress, Text_.Of(progress));
}

void GuiConversionReport::Failure(const wxString& text)
{
    // Set for good, so that StoppedByUser() stays false for a run that failed, even when a stop
    // was asked for too.
    Failed_ = true;
    // Hidden before the box opens; a ProgressDialogWaiter made with Leave::WhenHidden then stops
    // watching.
    Dialog_.Hide();
    wxMessageBox(RawBytesVisible(text), _("Error"), wxICON_ERROR);  // a path may hold any byte
}

void GuiConversionReport::Warning(const wxString& text)
{
    wxMessageBox(RawBytesVisible(text), _("Warning"), wxICON_WARNING);
}

bool GuiConversionReport::StopRequested()
{
    return Stop_.StopRequested();
}
