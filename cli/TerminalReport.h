// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <wx/string.h>

#include "ConversionReport.h"
#include "GameEntry.h"
#include "ProgressBar.h"

// The conversion's report for zandrel-cli: progress on stderr, the failure as the one error
// line, and Ctrl-C as the stop request.
class TerminalReport : public ConversionReport {
public:
    explicit TerminalReport(ProgressBar bar);

    void Status(const wxString& text) override;
    void Waiting(const wxString& text) override;
    void Notice(const wxString& text) override;
    void Failure(const wxString& text) override;
    void Progress(const ConversionProgress& progress) override;
    void Registered(const GameEntry& record) override;
    bool StopRequested() override;

    bool Failed() const { return Failed_; }
    // The game's record once it is registered.
    const std::optional<GameEntry>& Record() const { return Record_; }

    // Ends the progress line, so that a message can follow on a line of its own.
    void EndLine() { Bar_.Finish(); }

private:
    ProgressBar Bar_;
    bool Failed_ = false;
    std::optional<GameEntry> Record_;
};
