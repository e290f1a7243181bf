// One part copy worker: copies one range of the image into one part file on its own thread.
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/string.h>
#include <wx/thread.h>

#include "CopyRange.h"
#include "DriveFolder.h"
#include "Outcome.h"
#include "StopToken.h"
#include "UniqueFd.h"

class IsoPartThread final : public wxThread {
public:
    // Opens the image and starts copying at once into the part `partName` of `drive`, which
    // must stay open until the thread has ended. `stop` is shared by all workers of a run: each
    // one looks at it between blocks and raises it when its own copy fails.
    IsoPartThread(const wxString& imagePath, const DriveFolder& drive, const wxString& partName,
                  std::int64_t offset, std::int64_t length, StopToken& stop);
    ~IsoPartThread() override;

    // False when the thread could not be started; then there is nothing to wait for.
    bool Started() const { return Started_; }

    // Valid once the thread has ended (after Wait) or when it never started. (The type is
    // named from the global scope: inside the class, Outcome is this function.)
    const ::Outcome& Outcome() const { return Outcome_; }

    // True once this worker has created (or emptied) its part file.
    bool CreatedPart() const { return CreatedPart_.load(); }

    // The bytes copied in full blocks so far; read by the monitor while the copy runs.
    std::int64_t BytesDone() const { return BytesDone_.load(); }

    const wxString& PartName() const { return PartName_; }
    std::int64_t Length() const { return Length_; }

protected:
    ExitCode Entry() override;

private:
    ::Outcome Copy();
    ::Outcome CopyPart(int part, const wxString& partPath);

    const wxString ImagePath_;
    const DriveFolder& Drive_;
    const wxString PartName_;
    const std::int64_t Offset_;
    const std::int64_t Length_;
    StopToken& Stop_;
    UniqueFd Source_;
    int OpenError_ = 0;
    std::atomic<std::int64_t> BytesDone_{0};
    std::atomic<bool> CreatedPart_{false};
    bool Started_ = false;
    ::Outcome Outcome_;
};
