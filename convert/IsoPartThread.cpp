// SPDX-License-Identifier: GPL-3.0-or-later
#include "IsoPartThread.h"

#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "OpenImageSource.h"
#include "SourceCopy.h"
#include "SystemError.h"

IsoPartThread::IsoPartThread(const ImageFile& image, const DriveFolder& drive,
                             const wxString& partName, std::int64_t offset, std::int64_t length,
                             StopToken& stop, DriveFlow& flow, int target, WakeBell* ended, unsigned readers)
    : wxThread(wxTHREAD_JOINABLE),
      Image_(image),
      Drive_(drive),
      PartName_(partName),
      Offset_(offset),
      Length_(length),
      Stop_(stop),
      Flow_(flow),
      EndBell_(ended),
      Readers_(std::max(1u, readers))
{
    if (target >= 0)
        Target_ = UniqueFd(::fcntl(target, F_DUPFD_CLOEXEC, 0));
    Started_ = Create(0) == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
    if (!Started_) {
        Outcome_ = Outcome::Failure(wxString::Format(
            _("Could not start the copy of the part file \"%s\"."), Drive_.PathOf(PartName_)));
        Stop_.Raise();
    }
}

IsoPartThread::~IsoPartThread() = default;

wxThread::ExitCode IsoPartThread::Entry()
{
    // Nothing may leave the thread unreported: the writer would take a worker that died for
    // one that finished.
    try {
        Outcome_ = Copy();
    } catch (const std::exception& e) {
        Outcome_ = Outcome::Failure(wxString::Format(_("The copy of the part file \"%s\" failed: %s"),
                                                     Drive_.PathOf(PartName_), e.what()));
    } catch (...) {
        Outcome_ = Outcome::Failure(wxString::Format(_("The copy of the part file \"%s\" failed."),
                                                     Drive_.PathOf(PartName_)));
    }
    if (Outcome_.Result == Outcome::Kind::Failed)
        Stop_.Raise();
    Ended_.store(true);
    if (EndBell_)
        EndBell_->Ring();
    return nullptr;
}

Outcome IsoPartThread::Copy()
{
    if (Stop_.Raised())
        return Outcome::Stop();

    // Not emptied on opening: that would give back the space the part writer reserved for it.
    const wxString partPath = Drive_.PathOf(PartName_);
    int error = 0;
    UniqueFd part = OpenPart(error);
    if (!part.IsOpen())
        return Outcome::Failure(FileFailure(_("Could not create the part file"), partPath, error));
    CreatedPart_.store(true);

    WriteBack pacing(Flow_, part.Get(), Image_.Data().Fd.Get(), Offset_);
    ::Outcome copied = CopyPart(part.Get(), partPath, pacing);
    // A part copied from a file that another program changed, or from one that no longer is the
    // image by its name, is no part of the game that was checked.
    if (copied.Ok())
        copied = Image_.Unchanged();
    if (!copied.Ok()) {
        // A stopped or failed part is removed: what the drive does not hold yet is dropped.
        pacing.Discard();
        return copied;
    }
    return Complete(part, pacing, partPath);
}

::Outcome IsoPartThread::Complete(UniqueFd& part, WriteBack& pacing, const wxString& partPath)
{
    Flushing_.store(true);
    int error = pacing.Finish(Length_);
    if (error == 0)
        BytesDone_.store(WholeBlocks(Length_, Length_));
    // An older, longer file of the same name loses its tail.
    struct stat info {};
    if (error == 0 && ::fstat(part.Get(), &info) != 0)
        error = errno;
    if (error == 0 && info.st_size > Length_ && ::ftruncate(part.Get(), Length_) != 0)
        error = errno;
    // A removable drive may report a failed write only when the data is flushed or closed;
    // after the paced writes there is little left to flush.
    if (error == 0 && ::fsync(part.Get()) != 0)
        error = errno;
    if (error != 0)
        pacing.Discard();
    const int closeError = part.Close();
    if (error == 0)
        error = closeError;
    if (error != 0)
        return Outcome::Failure(FileFailure(_("Could not write the part file"), partPath, error));
    return Outcome::Success();
}

UniqueFd IsoPartThread::OpenPart(int& error) const
{
    if (Target_.IsOpen()) {
        error = 0;
        return UniqueFd(::fcntl(Target_.Get(), F_DUPFD_CLOEXEC, 0));
    }
    return Drive_.Open(PartName_, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY, error);
}

// A plain image is copied inside the kernel, at offsets of this worker's own; raw frames and
// compressed blocks are turned into plain data on the way, through a reader of this worker's
// own. Both read the image the run checked, in the format it was found to be.
Outcome IsoPartThread::CopyPart(int part, const wxString& partPath, WriteBack& pacing)
{
    CopyJob job{Image_.Image().Fd.Get(), Image_.Path(), part, partPath, Offset_, Length_,
                BytesDone_, Stop_};
    job.Pacing = &pacing;
    const ImageFormat format = Image_.Format();
    if (format == ImageFormat::PlainIso || format == ImageFormat::Unknown)
        return CopyRange(job);
    return CopyThroughSource([this] { return OpenImageSource(Image_); }, job, Readers_);
}
