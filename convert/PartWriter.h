// Writes all parts of an image at the same time, one IsoPartThread each, and watches them:
// every 500 ms it reports the progress, until every worker has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "IsoPartThread.h"
#include "PartPlan.h"
#include "ReportQueue.h"

struct PartsOutcome {
    enum class Kind { Written, Stopped, Failed };
    Kind Result = Kind::Written;
    wxString Error;  // the first failure, naming the file and the reason
};

class PartWriter {
public:
    // `stop` is raised by the run when the user cancels, and by a worker whose copy fails.
    PartWriter(const wxString& imagePath, std::vector<wxString> partPaths,
               std::vector<PartRange> plan, std::atomic<bool>& stop, ReportQueue& reports);
    ~PartWriter();
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    // Starts every worker, then watches them until all have ended.
    PartsOutcome WriteAll(std::int64_t imageSize);

    // Removes every part file this run created or emptied.
    void RemoveParts();

    // Renames the written parts, in order, over `finalPaths` (the parts were written beside
    // them); afterwards they are no longer this run's to remove. Returns the first failure.
    wxString MoveOver(const std::vector<wxString>& finalPaths);

    static constexpr int ReportIntervalMs = 500;

private:
    void StartWorkers();
    // One pass of the monitor: removes ended workers; returns the bytes copied so far.
    std::int64_t Pass();
    void Finish(std::unique_ptr<IsoPartThread> worker);
    void Pause();
    bool AllEnded() const;

    const wxString ImagePath_;
    const std::vector<wxString> PartPaths_;
    const std::vector<PartRange> Plan_;
    std::atomic<bool>& Stop_;
    ReportQueue& Reports_;

    std::vector<std::unique_ptr<IsoPartThread>> Workers_;
    std::vector<wxString> Created_;
    std::int64_t FinishedBytes_ = 0;
    PartsOutcome Outcome_;
};
