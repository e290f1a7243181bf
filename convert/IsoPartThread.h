// One part copy worker: copies one range of the image into one part file on its own thread.
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/string.h>
#include <wx/thread.h>

#include "CopyRange.h"
#include "UniqueFd.h"

class IsoPartThread : public wxThread {
public:
    // Opens the image and starts copying at once. `stop` is shared by all workers of a run:
    // each one looks at it between blocks and raises it when its own copy fails.
    IsoPartThread(const wxString& imagePath, const wxString& partPath, std::int64_t offset,
                  std::int64_t length, std::atomic<bool>& stop);
    ~IsoPartThread() override;

    // False when the thread could not be started; then there is nothing to wait for.
    bool Started() const { return Started_; }

    // Valid once the thread has ended (after Wait) or when it never started.
    const CopyOutcome& Outcome() const { return Outcome_; }

    // True once this worker has created (or emptied) its part file.
    bool CreatedPart() const { return CreatedPart_.load(); }

    UniqueFd Source;
    const wxString ImagePath;
    const wxString PartPath;
    const std::int64_t Offset;
    const std::int64_t Length;
    std::atomic<std::int64_t> BytesDone{0};

protected:
    ExitCode Entry() override;

private:
    CopyOutcome Copy();

    std::atomic<bool>& Stop_;
    std::atomic<bool> CreatedPart_{false};
    bool Started_ = false;
    int OpenError_ = 0;
    CopyOutcome Outcome_;
};
