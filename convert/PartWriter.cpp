#include "PartWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include <wx/translation.h>
#include <wx/utils.h>

#include "PartReservation.h"
#include "FileSystemPath.h"
#include "SystemError.h"

PartWriter::PartWriter(const wxString& imagePath, std::vector<wxString> partPaths,
                       std::vector<PartRange> plan, std::atomic<bool>& stop, ReportQueue& reports)
    : ImagePath_(imagePath),
      PartPaths_(std::move(partPaths)),
      Plan_(std::move(plan)),
      Stop_(stop),
      Reports_(reports)
{
}

PartWriter::~PartWriter()
{
    Stop_.store(true);
    for (auto& worker : Workers_)
        if (worker->Started())
            worker->Wait();
}

void PartWriter::StartWorkers()
{
    // Every part's space is reserved, one part after the other, before any copy begins.
    PartReservation reservation = ReserveParts(PartPaths_, Plan_, Stop_);
    Created_ = std::move(reservation.Created);
    if (!reservation.Error.empty()) {
        Outcome_ = {PartsOutcome::Kind::Failed, reservation.Error};
        Stop_.store(true);
    }
    if (Stop_.load())
        return;
    for (std::size_t i = 0; i < Plan_.size(); ++i)
        Workers_.push_back(std::make_unique<IsoPartThread>(ImagePath_, PartPaths_[i],
                                                           Plan_[i].Offset, Plan_[i].Length, Stop_));
}

PartsOutcome PartWriter::WriteAll(std::int64_t imageSize)
{
    StartWorkers();
    Reports_.Status(_("Creating game parts."));
    wxMilliSleep(50);
    const int totalParts = static_cast<int>(Workers_.size());

    while (!Workers_.empty()) {
        const std::int64_t copied = Pass();
        if (!Stop_.load()) {
            const double percent = imageSize > 0 ? copied * 100.0 / imageSize : 100.0;
            const int left = static_cast<int>(Workers_.size());
            Reports_.Progress({copied, imageSize, left, totalParts});
            Reports_.Status(_("Writing game parts -> ") +
                            wxString::Format(_(" %d / %d  "), left, totalParts) +
                            wxString::Format(_(" %03.02f %%"), percent));
        }
        if (!Workers_.empty())
            Pause();
    }
    if (Outcome_.Result == PartsOutcome::Kind::Written && Stop_.load())
        Outcome_.Result = PartsOutcome::Kind::Stopped;
    return Outcome_;
}

std::int64_t PartWriter::Pass()
{
    std::int64_t running = 0;
    for (auto it = Workers_.begin(); it != Workers_.end();) {
        if ((*it)->IsRunning()) {
            running += (*it)->BytesDone.load();
            ++it;
            continue;
        }
        Finish(std::move(*it));
        it = Workers_.erase(it);
    }
    return FinishedBytes_ + running;
}

void PartWriter::Finish(std::unique_ptr<IsoPartThread> worker)
{
    if (worker->Started())
        worker->Wait();
    if (worker->CreatedPart() &&
        std::find(Created_.begin(), Created_.end(), worker->PartPath) == Created_.end())
        Created_.push_back(worker->PartPath);
    const CopyOutcome& outcome = worker->Outcome();
    if (outcome.Result == CopyOutcome::Kind::Copied)
        FinishedBytes_ += worker->Length;
    else if (outcome.Result == CopyOutcome::Kind::Failed &&
             Outcome_.Result != PartsOutcome::Kind::Failed)
        Outcome_ = {PartsOutcome::Kind::Failed, outcome.Error};
}

// Sleeps up to one report interval, but wakes early once the run is to stop or every worker has
// ended: the last part's end is seen within 50 ms, not up to a whole interval later.
void PartWriter::Pause()
{
    for (int slept = 0; slept < ReportIntervalMs && !Stop_.load() && !AllEnded(); slept += 50)
        wxMilliSleep(50);
}

bool PartWriter::AllEnded() const
{
    return std::none_of(Workers_.begin(), Workers_.end(),
                        [](const auto& worker) { return worker->IsRunning(); });
}

wxString PartWriter::MoveOver(const std::vector<wxString>& finalPaths)
{
    for (std::size_t i = 0; i < PartPaths_.size() && i < finalPaths.size(); ++i) {
        const wxString& written = PartPaths_[i];
        if (::rename(FileSystemPath(written).c_str(), FileSystemPath(finalPaths[i]).c_str()) != 0)
            return wxString::Format(_("Could not rename the part file \"%s\" to \"%s\": %s"),
                                    written, finalPaths[i], SystemReason(errno));
        Created_.erase(std::remove(Created_.begin(), Created_.end(), written), Created_.end());
    }
    return wxString();
}

void PartWriter::RemoveParts()
{
    for (const wxString& path : Created_)
        ::unlink(FileSystemPath(path).c_str());
    Created_.clear();
}
