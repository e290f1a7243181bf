// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionQueue.h"

#include <memory>

#include <wx/progdlg.h>
#include <wx/translation.h>

#include "GuiWaiter.h"
#include "ProcessingThread.h"
#include "ProgressGauge.h"
#include "Quoted.h"
#include "StopQuestion.h"

namespace {

// The conversion's reports for a game of the queue: its texts on the queue's dialog after the
// game's name and place, its failure kept for the closing box instead of a box of its own, a
// stop of a long copy asked about for this game.
class QueueReport : public ConversionReport {
public:
    QueueReport(wxProgressDialog& dialog, const wxString& heading, const wxString& gameName)
        : Dialog_(dialog), Heading_(heading), Stop_(dialog, gameName)
    {
    }

    void Status(const wxString& text) override { Dialog_.Pulse(Heading_ + text); }
    void Progress(const ConversionProgress& progress) override
    {
        Stop_.CopyGoesOn();
        ShowProgress(Dialog_, progress, Heading_ + progress.Text);
    }
    void Failure(const wxString& text) override { Failure_ = text; }
    bool StopRequested() override { return Stop_.StopRequested(); }

    const wxString& FailureText() const { return Failure_; }

private:
    wxProgressDialog& Dialog_;
    wxString Heading_;
    StopQuestion Stop_;
    wxString Failure_;
};

// One game's run, as RunWithProgress runs it but under the queue's dialog. True when added.
bool ConvertOne(wxProgressDialog& dialog, QueueReport& report, const ConversionRequest& request)
{
    ProcessingThread thread;
    ProgressDialogWaiter waiter(dialog, ProgressDialogWaiter::Leave::Never);
    return thread.RunWith(request, report, waiter);
}

void AddLines(wxString& text, const wxString& heading, const std::vector<wxString>& lines)
{
    if (lines.empty())
        return;
    if (!text.empty())
        text += wxT("\n\n");
    text += heading;
    for (const wxString& line : lines)
        text += wxT("\n  ") + line;
}

} // namespace

QueueResult RunConversionQueue(wxWindow* parent, const wxString& folder,
                               const std::vector<QueuedImage>& images)
{
    QueueResult result;
    auto dialog = std::make_unique<wxProgressDialog>(
        _("Processing ISO file"), wxString(wxT(' '), 46), 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH);
    for (size_t i = 0; i < images.size(); ++i) {
        const QueuedImage& image = images[i];
        if (dialog->WasCancelled()) {
            result.NotTried.push_back(image.GameName);
            continue;
        }
        const wxString heading = wxString::Format(_("%s (%d of %d): "), Quoted(image.GameName),
                                                  static_cast<int>(i + 1),
                                                  static_cast<int>(images.size()));
        QueueReport report(*dialog, heading, image.GameName);
        dialog->Pulse(heading);
        ConversionRequest request{image.Path, folder, image.GameName, image.Media};
        request.Layout = image.Layout;
        if (ConvertOne(*dialog, report, request))
            result.Added.push_back(image.GameName);
        else if (!report.FailureText().empty())
            result.Failed.push_back(Quoted(image.GameName) + wxT(": ") + report.FailureText());
        else
            result.NotTried.push_back(image.GameName);  // stopped while it was written
    }
    dialog.reset();
    return result;
}

wxString QueueResultText(const QueueResult& result)
{
    wxString text;
    AddLines(text, _("Added to the drive:"), result.Added);
    AddLines(text, _("Not added:"), result.Failed);
    AddLines(text, _("Stopped before they were added:"), result.NotTried);
    return text;
}
