// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalReport.h"

#include <wx/translation.h>

#include "Terminal.h"
#include "Text.h"

TerminalReport::TerminalReport(ProgressBar bar) : Bar_(std::move(bar))
{
}

void TerminalReport::Status(const wxString& text)
{
    Bar_.Stage(text);
}

// Shown anywhere, not only on a terminal: a run that seems to hang says why.
void TerminalReport::Waiting(const wxString& text)
{
    Bar_.Finish();
    PrintErr(text + wxT("\n"));
}

// On a line of its own, so that it stays when the bar moves on.
void TerminalReport::Notice(const wxString& text)
{
    Bar_.Finish();
    PrintErr(_("warning: ") + VisibleText(text) + wxT("\n"));
}

void TerminalReport::Failure(const wxString& text)
{
    Failed_ = true;
    Bar_.Finish();
    ReportError(text);
}

void TerminalReport::Progress(const ConversionProgress& progress)
{
    if (progress.Flushing)
        Bar_.Flushing();
    else
        Bar_.Update(progress.BytesDone, progress.BytesTotal, progress.ImageFile);
}

void TerminalReport::Registered(const GameEntry& record)
{
    Record_ = record;
    Bar_.Finish();
}

bool TerminalReport::StopRequested()
{
    return StopRequest().Raised();
}
