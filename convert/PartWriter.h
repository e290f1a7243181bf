// SPDX-License-Identifier: GPL-3.0-or-later
// How an image is cut into part files of at most 1 GiB, and the writer that writes all parts
// at the same time, one IsoPartThread each, and watches them: every 500 ms it reports the
// progress, until every worker has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "ConversionReport.h"
#include "DriveFolder.h"
#include "GameRecord.h"
#include "ImageFile.h"
#include "IsoPartThread.h"
#include "Outcome.h"
#include "ReadingPause.h"
#include "ReportQueue.h"
#include "StopToken.h"
#include "UniqueFd.h"
#include "WakeBell.h"
#include "WriteBack.h"

struct PartRange {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;  // 1 .. PartSize
    unsigned Index = 0;       // 0, 1, ...: the part file's "%02X" suffix
};

// ceiling(size / 2^30) parts, all full but the last; none for a size of 0 or less.
std::vector<PartRange> PlanParts(std::int64_t imageSize);

// The readers part `part` of `plan` gets, of `cores` in all, when every part is written at the
// same time: a share by its length, at least one. A short last part would otherwise hold as
// many cores as a full one and leave them idle once it is done.
unsigned ReadersForPart(unsigned cores, const std::vector<PartRange>& plan, std::size_t part);

// The progress text of `progress`'s parts and `percent` copied (its Text).
wxString PartsProgressText(const ConversionProgress& progress, double percent);
// The same for a game written as one image file.
wxString ImageFileProgressText(double percent);

class PartWriter {
public:
    // Writes the parts `partNames` of `drive` from `image` (both stay open while the writer
    // lives).
    // `stop` is raised by the run when the user cancels, and by a worker whose copy fails.
    // `textPause` follows "Creating game parts.", as it follows the run's other texts.
    PartWriter(const ImageFile& image, const DriveFolder& drive, std::vector<wxString> partNames,
               std::vector<PartRange> plan, StopToken& stop, ReportQueue& reports,
               std::chrono::milliseconds textPause = ReadingPause);
    ~PartWriter();
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    // Creates every part file new and reserves its space (ReserveParts); the files stay locked
    // while the writer lives. Done, or the first failure, or Stopped.
    Outcome CreateParts();

    // Creates the parts unless CreateParts did, starts every worker, then watches them until
    // all have ended. Failed names the first failure, the file and the reason.
    Outcome WriteAll(std::int64_t imageSize);

    // Removes every part file this run created; the writer's end does so too, unless Keep
    // came first.
    void RemoveParts();

    // The one part is the game's image file: the texts speak of it, not of parts.
    void WritesImageFile() { ImageFile_ = true; }

    // The parts are the game's now (renamed into place): no longer this run's to remove.
    void Keep() { Created_.clear(); }

    static constexpr int ReportIntervalMs = 500;

private:
    void StartWorkers();
    // Starts the next part's worker; with parts one after another, only once the last ended.
    void StartNext();
    // The readers part `part`'s copy runs, for an image that is not plain data.
    unsigned ReadersFor(std::size_t part) const;
    bool PartsPending() const { return NextPart_ < Files_.size(); }
    // One pass of the monitor: removes ended workers; returns the bytes copied so far.
    std::int64_t Pass();
    void ReportProgress(std::int64_t copied, std::int64_t imageSize, int totalParts);
    void Finish(std::unique_ptr<IsoPartThread> worker);
    // Sleeps one report interval, or less once a worker has ended since the bell rang `seen`
    // times.
    void Pause(std::uint64_t seen);
    // Every byte is written and the drive is still being waited for.
    bool Flushing() const;

    const ImageFile& Image_;
    const DriveFolder& Drive_;
    const std::vector<wxString> PartNames_;
    const std::vector<PartRange> Plan_;
    StopToken& Stop_;
    ReportQueue& Reports_;
    DriveFlow Flow_;
    const std::chrono::milliseconds TextPause_;
    WakeBell WorkerEnded_;

    std::vector<std::unique_ptr<IsoPartThread>> Workers_;
    std::vector<wxString> Created_;  // names in the drive folder
    // The created parts, from their reservation on, locked until the writer ends.
    std::vector<UniqueFd> Files_;
    std::size_t NextPart_ = 0;
    bool ImageFile_ = false;
    bool OneAtATime_ = false;        // the drive could not reserve the parts' space
    bool PartsMade_ = false;         // CreateParts ran
    std::int64_t FinishedBytes_ = 0;
    Outcome Outcome_;
};
