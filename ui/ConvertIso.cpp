// SPDX-License-Identifier: GPL-3.0-or-later
// A conversion under the "Processing ISO file" progress dialog. The worker's reports are
// carried out here on the GUI thread, which keeps dispatching events while it waits, so the
// dialog repaints and its abort button answers throughout.
#include <memory>

#include <wx/progdlg.h>
#include <wx/translation.h>

#include "GuiConversionReport.h"
#include "GuiWaiter.h"
#include "ProgressGauge.h"
#include "ProcessingThread.h"
#include "StopQuestion.h"
#include "zandrelProcess.h"

bool zandrelProcess::ConvertIso(wxWindow* parent, wxString isoPath, wxString folder,
                                wxString gameName, wxString mediaType, GameLayout layout)
{
    ProcessingThread thread;
    return thread.RunWithProgress(parent, isoPath, folder, gameName, mediaType, layout);
}

bool ProcessingThread::RunWithProgress(wxWindow* parent, wxString isoPath, wxString folder,
                                       wxString gameName, wxString mediaType, GameLayout layout)
{
    // The copy's text, then its rate and time left.
    auto dialog = MakeProgressDialog(parent, 2);
    // The button's stock label is GTK's own, which follows the C locale and so stays English;
    // the program's catalog gives it the user's language.
    if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL))
        cancel->SetLabel(_("Cancel"));
    GuiConversionReport report(*dialog, gameName);
    // The dialog's text is the media's name, never translated; anything else starts no run.
    const std::optional<GameMedia> media = MediaNamed(mediaType);
    if (!media) {
        report.Failure(_("The conversion could not be started."));
        return false;
    }
    ProgressDialogWaiter waiter(*dialog, ProgressDialogWaiter::Leave::WhenHidden);
    ConversionRequest request{isoPath, folder, gameName, *media};
    request.Layout = layout;
    const bool result = RunWith(request, report, waiter);
    dialog.reset();
    // A stop leaves nothing behind; the user is told so rather than left to guess.
    if (!result && report.StoppedByUser())
        SayConversionStopped(parent);
    return result;
}
