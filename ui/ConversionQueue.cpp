// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionQueue.h"

#include <memory>
#include <numeric>
#include <sys/stat.h>

#include <wx/progdlg.h>
#include <wx/translation.h>

#include "GuiWaiter.h"
#include "CopyProgressText.h"
#include "ImageFile.h"
#include "ProcessingThread.h"
#include "ProgressGauge.h"
#include "Quoted.h"
#include "StopQuestion.h"
#include "Text.h"

namespace {

// How far the whole queue has come: each image weighs its bytes (a sheet those of its tracks),
// so that a large image counts for more than a small one.
class QueueShare {
public:
    explicit QueueShare(const std::vector<QueuedImage>& images)
    {
        for (const QueuedImage& image : images)
            Weights_.push_back(std::max<std::int64_t>(1, ImageBytes(image.Path)));
        Total_ = std::accumulate(Weights_.begin(), Weights_.end(), std::int64_t(0));
    }

    // The text for image `index` with `done` of its `total` bytes copied.
    wxString Text(size_t index, std::int64_t done, std::int64_t total) const
    {
        const std::int64_t before =
            std::accumulate(Weights_.begin(), Weights_.begin() + index, std::int64_t(0));
        const double image = total > 0 ? static_cast<double>(done) / total : 0.0;
        const double share = (before + image * Weights_[index]) * 100.0 / Total_;
        return wxString::Format(_("All %d images: %d %%"), static_cast<int>(Weights_.size()),
                                static_cast<int>(std::min(share, 100.0)));
    }

private:
    static std::int64_t FileBytes(const std::string& path)
    {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    }

    static std::int64_t ImageBytes(const wxString& path)
    {
        const std::optional<std::string> native = NativePath(path);
        std::int64_t bytes = native ? FileBytes(*native) : 0;
        for (const std::string& track : SheetFilePaths(path))
            bytes += FileBytes(track);
        return bytes;
    }

    std::vector<std::int64_t> Weights_;
    std::int64_t Total_ = 0;
};

// The conversion's reports for a game of the queue: its texts on the queue's dialog after the
// game's name and place, the whole queue's share below its own, its failure kept for the
// closing box instead of a box of its own, a stop of a long copy asked about for this game.
class QueueReport : public ConversionReport {
public:
    QueueReport(wxProgressDialog& dialog, const wxString& heading, const wxString& gameName,
                const QueueShare& share, size_t index, bool restFollows)
        : Dialog_(dialog),
          Heading_(heading),
          Stop_(dialog, gameName, restFollows),
          Share_(share),
          Index_(index)
    {
    }

    void Status(const wxString& text) override { Dialog_.Pulse(Heading_ + text); }
    void Progress(const ConversionProgress& progress) override
    {
        Stop_.CopyGoesOn();
        ShowProgress(Dialog_, progress,
                     Heading_ + Text_.Of(progress) + wxT("\n") +
                         Share_.Text(Index_, progress.BytesDone, progress.BytesTotal));
    }
    void Failure(const wxString& text) override { Failure_ = text; }
    bool StopRequested() override { return Stop_.StopRequested(); }

    const wxString& FailureText() const { return Failure_; }

private:
    wxProgressDialog& Dialog_;
    wxString Heading_;
    StopQuestion Stop_;
    const QueueShare& Share_;
    size_t Index_;
    CopyProgressText Text_;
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
                               const std::vector<QueuedImage>& images,
                               const std::function<void()>& added)
{
    QueueResult result;
    const QueueShare share(images);
    // The copy's text, its rate and time left, and the whole queue's share.
    auto dialog = MakeProgressDialog(parent, 3);
    for (size_t i = 0; i < images.size(); ++i) {
        const QueuedImage& image = images[i];
        if (dialog->WasCancelled()) {
            result.NotTried.push_back(image.GameName);
            continue;
        }
        const wxString heading = wxString::Format(_("%s (%d of %d): "), Quoted(image.GameName),
                                                  static_cast<int>(i + 1),
                                                  static_cast<int>(images.size()));
        QueueReport report(*dialog, heading, image.GameName, share, i, i + 1 < images.size());
        dialog->Pulse(heading);
        ConversionRequest request{image.Path, folder, image.GameName, image.Media};
        request.Layout = image.Layout;
        if (ConvertOne(*dialog, report, request)) {
            result.Added.push_back(image.GameName);
            if (added)
                added();
        } else if (!report.FailureText().empty())
            result.Failed.push_back(Quoted(image.GameName) + wxT(": ") + report.FailureText());
        else
            result.NotTried.push_back(image.GameName);  // stopped while it was written
    }
    dialog.reset();
    return result;
}

wxString QueueResultCaption(const QueueResult& result)
{
    if (!result.Failed.empty())
        return _("Error");
    return result.NotTried.empty() ? _("success") : _("Processing ISO file");
}

wxString QueueResultText(const QueueResult& result)
{
    wxString text;
    AddLines(text, _("Added to the drive:"), result.Added);
    AddLines(text, _("Not added:"), result.Failed);
    AddLines(text, _("Stopped before they were added:"), result.NotTried);
    return text;
}
