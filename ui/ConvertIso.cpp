// A conversion under the "Processing ISO file" progress dialog. The worker's reports are
// carried out here on the GUI thread, which keeps dispatching events while it waits, so the
// dialog repaints and its abort button answers throughout.
#include <chrono>
#include <memory>

#include <wx/progdlg.h>
#include <wx/translation.h>

#include "EventPump.h"
#include "GuiConversionReport.h"
#include "ProcessingThread.h"
#include "StopQuestion.h"
#include "zandrelProcess.h"

namespace {

constexpr auto DispatchSlice = std::chrono::milliseconds(20);

} // namespace

bool zandrelProcess::ConvertIso(wxWindow* parent, wxString isoPath, wxString folder,
                                wxString gameName, wxString mediaType)
{
    ProcessingThread thread;
    return thread.RunWithProgress(parent, isoPath, folder, gameName, mediaType);
}

bool ProcessingThread::RunWithProgress(wxWindow* parent, wxString isoPath, wxString folder,
                                       wxString gameName, wxString mediaType)
{
    auto dialog = std::make_unique<wxProgressDialog>(
        _("Processing ISO file"), wxString(wxT(' '), 46), 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH);
    // The button's stock label is GTK's own, which follows the C locale and so stays English;
    // the program's catalog gives it the user's language.
    if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL))
        cancel->SetLabel(_("Cancel"));
    GuiConversionReport report(*dialog, gameName);
    if (!Start({isoPath, folder, gameName, mediaType})) {
        report.Failure(_("The conversion could not be started."));
        return false;
    }

    EventPump pump;
    while (!Done && dialog->IsShown() && !Ended()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PollInterval);
        while (std::chrono::steady_clock::now() < until && !Ended()) {
            pump.DispatchFor(DispatchSlice);
            Deliver(report);
        }
        if (!WorkerOwnsProgress && dialog->IsShown())
            dialog->Pulse();
    }
    const bool result = Finish(report);
    dialog.reset();
    // A stop leaves nothing behind; the user is told so rather than left to guess.
    if (!result && report.StoppedByUser())
        SayConversionStopped(parent);
    return result;
}
