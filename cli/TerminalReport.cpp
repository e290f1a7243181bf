#include "TerminalReport.h"

#include "Console.h"
#include "StopSignal.h"

TerminalReport::TerminalReport(ProgressBar bar) : bar_(std::move(bar))
{
}

void TerminalReport::Status(const wxString& text)
{
    bar_.Stage(text);
}

void TerminalReport::Failure(const wxString& text)
{
    failed_ = true;
    bar_.Finish();
    ReportError(text);
}

void TerminalReport::Progress(const ConversionProgress& progress)
{
    bar_.Update(progress.BytesDone, progress.BytesTotal);
}

void TerminalReport::Registered(const GameEntry& record)
{
    (void)record;
    bar_.Finish();
}

bool TerminalReport::StopRequested()
{
    return StopSignalled();
}
