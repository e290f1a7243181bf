// SPDX-License-Identifier: GPL-3.0-or-later
// A ConversionReport for the fault tests: keeps what it is told and runs an action once, at the
// first sign that the part workers have started ("Creating game parts.", "Writing the image file." or the first progress).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ConversionReport.h"

class ConversionFaultReport : public ConversionReport {
public:
    explicit ConversionFaultReport(std::function<void()> onCopyStart)
        : OnCopyStart_(std::move(onCopyStart))
    {
    }
    void Status(const wxString& text) override
    {
        if (text == wxT("Creating game parts.") || text == wxT("Writing the image file."))
            CopyStarted();
    }
    void Failure(const wxString& text) override { Failures.push_back(std::string(text.utf8_str())); }
    void Progress(const ConversionProgress& progress) override
    {
        Progresses.push_back(progress);
        CopyStarted();
    }
    void Registered(const GameEntry&) override { ++Registrations; }

    std::vector<std::string> Failures;
    std::vector<ConversionProgress> Progresses;
    int Registrations = 0;
    bool ActionRan = false;

private:
    void CopyStarted()
    {
        if (ActionRan)
            return;
        ActionRan = true;
        OnCopyStart_();
    }
    std::function<void()> OnCopyStart_;
};
