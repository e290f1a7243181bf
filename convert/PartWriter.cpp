// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartWriter.h"

#include <algorithm>
#include <thread>

#include <wx/translation.h>
#include <wx/utils.h>

#include "DriveSpace.h"

std::vector<PartRange> PlanParts(std::int64_t imageSize)
{
    std::vector<PartRange> parts;
    for (std::int64_t offset = 0; offset < imageSize; offset += PartSize) {
        const std::int64_t length = std::min(PartSize, imageSize - offset);
        parts.push_back({offset, length, static_cast<unsigned>(parts.size())});
    }
    return parts;
}

unsigned ReadersForPart(unsigned cores, const std::vector<PartRange>& plan, std::size_t part)
{
    std::int64_t total = 0;
    for (const PartRange& range : plan)
        total += range.Length;
    if (part >= plan.size() || total <= 0)
        return 1;
    const auto share = static_cast<double>(cores) * static_cast<double>(plan[part].Length) /
                       static_cast<double>(total);
    return std::max(1u, static_cast<unsigned>(share + 0.5));
}

PartWriter::PartWriter(const ImageFile& image, const DriveFolder& drive,
                       std::vector<wxString> partNames, std::vector<PartRange> plan,
                       StopToken& stop, ReportQueue& reports,
                       std::chrono::milliseconds textPause)
    : Image_(image),
      Drive_(drive),
      PartNames_(std::move(partNames)),
      Plan_(std::move(plan)),
      Stop_(stop),
      Reports_(reports),
      Flow_(DriveWantsPacing(drive.Fd())),
      TextPause_(textPause)
{
}

PartWriter::~PartWriter()
{
    Stop_.Raise();
    for (auto& worker : Workers_)
        if (worker->Started())
            worker->Wait();
    RemoveParts();
}

Outcome PartWriter::CreateParts()
{
    // Every part's space is reserved, one part after the other, before any copy begins.
    PartsMade_ = true;
    PartReservation reservation = ReserveParts(Drive_, PartNames_, Plan_, Stop_);
    Created_ = std::move(reservation.Created);
    Files_ = std::move(reservation.Files);
    // Where nothing can be reserved, parts written at once interleave their clusters (hundreds
    // of thousands of runs each through fusefat); one after another each is one run, and a drive
    // bound by its bandwidth takes no longer.
    OneAtATime_ = reservation.Refused;
    if (reservation.Result == Outcome::Kind::Failed) {
        Outcome_ = Outcome::Failure(reservation.Error);
        Stop_.Raise();
    } else if (Stop_.Raised()) {
        Outcome_ = Outcome::Stop();
    }
    return Outcome_;
}

void PartWriter::StartWorkers()
{
    if (!PartsMade_)
        CreateParts();
    if (Stop_.Raised())
        return;
    while (PartsPending() && !OneAtATime_)
        StartNext();
    if (OneAtATime_)
        StartNext();
}

void PartWriter::StartNext()
{
    const std::size_t i = NextPart_++;
    Workers_.push_back(std::make_unique<IsoPartThread>(Image_, Drive_, PartNames_[i],
                                                       Plan_[i].Offset, Plan_[i].Length, Stop_,
                                                       Flow_, Files_[i].Get(),
                                                       &WorkerEnded_, ReadersFor(i)));
}

// Every core reads: the parts written at the same time share them; one part alone has them all.
unsigned PartWriter::ReadersFor(std::size_t part) const
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return OneAtATime_ ? cores : ReadersForPart(cores, Plan_, part);
}

Outcome PartWriter::WriteAll(std::int64_t imageSize)
{
    StartWorkers();
    Reports_.Status(ImageFile_ ? _("Writing the image file.") : _("Creating game parts."));
    if (TextPause_.count() > 0)
        wxMilliSleep(static_cast<unsigned long>(TextPause_.count()));
    const int totalParts = static_cast<int>(Workers_.size() + Files_.size() - NextPart_);

    while (!Workers_.empty()) {
        const std::uint64_t seen = WorkerEnded_.Rings();
        const std::int64_t copied = Pass();
        if (Workers_.empty() && PartsPending() && !Stop_.Raised())
            StartNext();
        if (!Stop_.Raised())
            ReportProgress(copied, imageSize, totalParts);
        if (!Workers_.empty())
            Pause(seen);
    }
    if (Outcome_.Ok() && Stop_.Raised())
        Outcome_ = Outcome::Stop();
    return Outcome_;
}

wxString PartsProgressText(const ConversionProgress& progress, double percent)
{
    // With parts one after another, the count of parts left would stay at the total while
    // the first is written: the part being written says more.
    const wxString parts =
        progress.PartWriting > 0
            ? wxString::Format(_("part %d of %d"), progress.PartWriting, progress.PartsTotal) +
                  wxT("  ")
            // Never translated: figures alone.
            : wxString::Format(_(" %d / %d  "), progress.PartsLeft, progress.PartsTotal);
    return _("Writing game parts -> ") + parts +
           // Never translated: figures alone.
           wxString::Format(_(" %03.02f %%"), percent);
}

wxString ImageFileProgressText(double percent)
{
    return _("Writing the image file -> ") +
           // Never translated: figures alone.
           wxString::Format(_(" %03.02f %%"), percent);
}

void PartWriter::ReportProgress(std::int64_t copied, std::int64_t imageSize, int totalParts)
{
    const double percent = imageSize > 0 ? copied * 100.0 / imageSize : 100.0;
    const int left = static_cast<int>(Workers_.size() + Files_.size() - NextPart_);
    ConversionProgress progress;
    progress.BytesDone = copied;
    progress.BytesTotal = imageSize;
    progress.PartsLeft = left;
    progress.PartsTotal = totalParts;
    // Once the last part is done the count of parts left, 0, says it plainly.
    if (OneAtATime_ && !Workers_.empty())
        progress.PartWriting = static_cast<int>(NextPart_);
    // A bar at 99.9 % for as long as the drive takes to catch up would look like a hang.
    progress.Flushing = Flushing();
    progress.ImageFile = ImageFile_;
    progress.Text = progress.Flushing ? wxString(_("Flushing to the drive ..."))
                    : ImageFile_      ? ImageFileProgressText(percent)
                                      : PartsProgressText(progress, percent);
    Reports_.Progress(progress);
}

std::int64_t PartWriter::Pass()
{
    std::int64_t running = 0;
    for (auto it = Workers_.begin(); it != Workers_.end();) {
        if (!(*it)->Ended()) {
            running += (*it)->BytesDone();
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
        std::find(Created_.begin(), Created_.end(), worker->PartName()) == Created_.end())
        Created_.push_back(worker->PartName());
    const Outcome& outcome = worker->Outcome();
    if (outcome.Ok())
        FinishedBytes_ += worker->Length();
    else if (outcome.Result == Outcome::Kind::Failed && Outcome_.Result != Outcome::Kind::Failed)
        Outcome_ = outcome;
}

// A worker that ends rings the bell: the last part's end is seen at once, not up to a whole
// interval later. A stop ends every worker, so it wakes the writer too.
void PartWriter::Pause(std::uint64_t seen)
{
    WorkerEnded_.WaitPast(seen, std::chrono::milliseconds(ReportIntervalMs));
}

bool PartWriter::Flushing() const
{
    const auto flushing = [](const auto& worker) {
        return worker->Ended() || worker->Flushing();
    };
    return !Workers_.empty() && !PartsPending() &&
           std::all_of(Workers_.begin(), Workers_.end(), flushing);
}

void PartWriter::RemoveParts()
{
    for (const wxString& name : Created_)
        Drive_.Remove(name);
    Created_.clear();
}
