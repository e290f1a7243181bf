// SPDX-License-Identifier: GPL-3.0-or-later
// A ConversionReport that keeps everything it is told, and checks that every call arrives on
// the thread that started the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionReport.h"
#include "GameEntry.h"
#include "RunConversion.h"
#include "Text.h"

class RecordingReport : public ConversionReport {
public:
    void Status(const wxString& text) override
    {
        OnCaller();
        Statuses.push_back(text);
        Shown.push_back(text);
        if (OnStatus)
            OnStatus(text);
    }
    void Notice(const wxString& text) override
    {
        OnCaller();
        Notices.push_back(text);
        Shown.push_back(text);
    }
    void Failure(const wxString& text) override
    {
        OnCaller();
        Failures.push_back(text);
    }
    void Progress(const ConversionProgress& progress) override
    {
        OnCaller();
        Progresses.push_back(progress);
        Shown.push_back(progress.Text);
    }
    void Warning(const wxString& text) override
    {
        OnCaller();
        Warnings.push_back(text);
    }
    void Registered(const GameEntry& record) override
    {
        OnCaller();
        Records.push_back(record);
    }
    bool StopRequested() override
    {
        OnCaller();
        return Stop;
    }

    std::string FailureText() const
    {
        return Failures.empty() ? std::string() : std::string(Failures.front().utf8_str());
    }

    std::vector<wxString> Statuses;
    std::vector<wxString> Shown;  // every text the progress dialog shows: stages and progress
    std::vector<wxString> Notices;  // what the run told the user without stopping
    std::vector<wxString> Failures;
    std::vector<wxString> Warnings;
    std::vector<ConversionProgress> Progresses;
    std::vector<GameEntry> Records;
    std::function<void(const wxString&)> OnStatus;
    bool Stop = false;

private:
    void OnCaller() { EXPECT_EQ(std::this_thread::get_id(), Caller); }
    std::thread::id Caller = std::this_thread::get_id();
};

inline ConversionRequest Request(const std::string& iso, const std::string& folder,
                                 const std::string& name, GameMedia media = GameMedia::Dvd)
{
    // Paths as the file system gives them: bytes, UTF-8 or not.
    return {TextFromNative(iso), TextFromNative(folder), wxString::FromUTF8(name),
            media};
}

struct RunOutcome {
    bool Result = false;
    RecordingReport Report;
};

// One whole conversion of `iso` into `folder`.
inline std::unique_ptr<RunOutcome> Convert(const std::string& iso, const std::string& folder,
                                           const std::string& name = "Game",
                                           GameMedia media = GameMedia::Dvd)
{
    auto run = std::make_unique<RunOutcome>();
    run->Result = RunConversion(Request(iso, folder, name, media), run->Report);
    return run;
}

