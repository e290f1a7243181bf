// SPDX-License-Identifier: GPL-3.0-or-later
// How a conversion tells its caller what it is doing, and how the caller asks it to stop.
//
// Threading: the conversion runs on worker threads, but every call below is made on the thread
// that runs the conversion (the one that called RunConversion, or the GUI thread for the
// progress dialog), in the order the worker produced them. An implementation therefore needs
// no locking and may call the toolkit.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct GameEntry;

struct ConversionProgress {
    std::int64_t BytesDone = 0;   // bytes copied into part files so far
    std::int64_t BytesTotal = 0;  // size of the image
    int PartsLeft = 0;            // part files still being written
    int PartsTotal = 0;           // part files of the image
    // Where the drive takes the parts one after another: the one being written, from 1; 0
    // while all are written at once.
    int PartWriting = 0;
    // The same, as the progress dialog shows it: "Writing game parts ->  1 / 2   42.00 %" (with
    // parts one after another "Writing game parts -> part 1 of 2   42.00 %"), or "Flushing to
    // the drive ..." once every byte is written and the drive is catching up.
    wxString Text;
    bool Flushing = false;  // every byte written; waiting for the drive to hold them
    bool ImageFile = false; // the game is written as one image file, not as parts
};

class ConversionReport {
public:
    virtual ~ConversionReport() = default;

    // A stage of the run, e.g. "Check if input file is an ISO..." or "Creating game parts.".
    virtual void Status(const wxString& text) = 0;

    // Something the user should know that does not stop the run, e.g. a trimmed image or the
    // audio tracks of a CD left out. Shown as a stage where the caller has nothing better.
    virtual void Notice(const wxString& text) { Status(text); }

    // The run failed; the text names the file and the reason. Sent at most once, and nothing
    // follows it. Everything the run wrote has been removed by then.
    virtual void Failure(const wxString& text) = 0;

    // The run waits for another zandrel that changes the same drive ("Waiting for another
    // zandrel on this drive ..."), told once, a second after the wait began. A stage to
    // most reports; a line of its own where stages are not shown.
    virtual void Waiting(const wxString& text) { Status(text); }

    // The run succeeds, but not all went as it should (the former list could not be kept as
    // the backup): told once, before Registered. A notice where it needs no more weight.
    virtual void Warning(const wxString& text) { Notice(text); }

    // The copy's progress, every 500 ms while the parts are written.
    virtual void Progress(const ConversionProgress& progress) = 0;

    // The game's record is in the folder's ul.cfg: the run has succeeded.
    virtual void Registered(const GameEntry& record) { (void)record; }

    // Asked at least every 50 ms while the run lasts. Once it answers true the run stops at
    // the next block, removes the part files it wrote and ends without a record and without
    // a Failure report.
    virtual bool StopRequested() { return false; }
};
