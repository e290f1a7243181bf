// The conversion's report for zandrel-cli: progress on stderr, the failure as the one error
// line, and Ctrl-C as the stop request.
#pragma once

#include "ConversionReport.h"
#include "ProgressBar.h"

class TerminalReport : public ConversionReport {
public:
    explicit TerminalReport(ProgressBar bar);

    void Status(const wxString& text) override;
    void Failure(const wxString& text) override;
    void Progress(const ConversionProgress& progress) override;
    void Registered(const GameEntry& record) override;
    bool StopRequested() override;

    bool Failed() const { return failed_; }

    // Ends the progress line, so that a message can follow on a line of its own.
    void EndLine() { bar_.Finish(); }

private:
    ProgressBar bar_;
    bool failed_ = false;
};
