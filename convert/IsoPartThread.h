// SPDX-License-Identifier: GPL-3.0-or-later
// One part copy worker: copies one range of the image into one part file on its own thread.
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/string.h>
#include <wx/thread.h>

#include "CopyRange.h"
#include "DriveFolder.h"
#include "ImageFile.h"
#include "Outcome.h"
#include "StopToken.h"
#include "UniqueFd.h"
#include "WakeBell.h"
#include "WriteBack.h"

class IsoPartThread final : public wxThread {
public:
    // Starts copying at once from `image` (which, like `drive`, must stay open until the
    // thread has ended) into the part `partName` of `drive`. Once its range is copied, the
    // worker fails unless the image is still the file that was checked. `stop` is shared by all workers of a run: each
    // one looks at it between blocks and raises it when its own copy fails. `flow` paces the
    // writes of all the run's parts together. With `target` (an open descriptor of that part,
    // created and its space reserved, which the caller keeps open and locked) the worker writes
    // through its own copy of it and never looks the name up; without, it opens the name, never
    // following a link. `ended`, when given, rings once the worker has ended. An image that
    // is not plain data is read by `readers` readers at once, each on a thread of its own.
    IsoPartThread(const ImageFile& image, const DriveFolder& drive, const wxString& partName,
                  std::int64_t offset, std::int64_t length, StopToken& stop, DriveFlow& flow,
                  int target = -1, WakeBell* ended = nullptr, unsigned readers = 1);
    ~IsoPartThread() override;

    // False when the thread could not be started; then there is nothing to wait for.
    bool Started() const { return Started_; }

    // Valid once the thread has ended (after Wait) or when it never started. (The type is
    // named from the global scope: inside the class, Outcome is this function.)
    const ::Outcome& Outcome() const { return Outcome_; }

    // True once this worker has created (or emptied) its part file.
    bool CreatedPart() const { return CreatedPart_.load(); }

    // The bytes copied in full blocks so far, on the drive; read by the monitor while the copy
    // runs.
    std::int64_t BytesDone() const { return BytesDone_.load(); }

    // True once every byte is written and the worker waits for the drive to hold them.
    bool Flushing() const { return Flushing_.load(); }

    // True once the copy has ended (or never started): Outcome is final, Wait returns at once.
    bool Ended() const { return Ended_.load() || !Started_; }

    const wxString& PartName() const { return PartName_; }
    std::int64_t Length() const { return Length_; }

protected:
    ExitCode Entry() override;

private:
    ::Outcome Copy();
    UniqueFd OpenPart(int& error) const;
    // The part's range copied into `part`: in the kernel from a plain image, else through the
    // image's reader; each step handed to `pacing`.
    ::Outcome CopyPart(int part, const wxString& partPath, WriteBack& pacing);
    // The part's end once all is copied: on the drive, its old tail gone, synced and closed.
    ::Outcome Complete(UniqueFd& part, WriteBack& pacing, const wxString& partPath);

    const ImageFile& Image_;
    const DriveFolder& Drive_;
    const wxString PartName_;
    const std::int64_t Offset_;
    const std::int64_t Length_;
    StopToken& Stop_;
    DriveFlow& Flow_;
    UniqueFd Target_;  // the caller's part, when given
    std::atomic<std::int64_t> BytesDone_{0};
    std::atomic<bool> CreatedPart_{false};
    std::atomic<bool> Flushing_{false};
    std::atomic<bool> Ended_{false};
    WakeBell* EndBell_;
    const unsigned Readers_;
    bool Started_ = false;
    ::Outcome Outcome_;
};
