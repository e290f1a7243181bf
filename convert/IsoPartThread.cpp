#include "IsoPartThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "ImageChecks.h"
#include "ImageFormat.h"
#include "SourceCopy.h"
#include "SystemError.h"

IsoPartThread::IsoPartThread(const wxString& imagePath, const DriveFolder& drive,
                             const wxString& partName, std::int64_t offset, std::int64_t length,
                             StopToken& stop)
    : wxThread(wxTHREAD_JOINABLE),
      ImagePath_(imagePath),
      Drive_(drive),
      PartName_(partName),
      Offset_(offset),
      Length_(length),
      Stop_(stop)
{
    Source_ = OpenImage(ImagePath_, OpenError_);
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
    Outcome_ = Copy();
    if (Outcome_.Result == Outcome::Kind::Failed)
        Stop_.Raise();
    return nullptr;
}

Outcome IsoPartThread::Copy()
{
    if (!Source_.IsOpen())
        return Outcome::Failure(FileFailure(_("Could not open the image"), ImagePath_, OpenError_));
    if (Stop_.Raised())
        return Outcome::Stop();

    // Not emptied on opening: that would give back the space the part writer reserved for it.
    const wxString partPath = Drive_.PathOf(PartName_);
    int error = 0;
    UniqueFd part = Drive_.Open(PartName_, O_WRONLY | O_CREAT, error);
    if (!part.IsOpen())
        return Outcome::Failure(FileFailure(_("Could not create the part file"), partPath, error));
    CreatedPart_.store(true);

    const ::Outcome copied = CopyPart(part.Get(), partPath);
    if (!copied.Ok())
        return copied;

    // An older, longer file of the same name loses its tail.
    struct stat info {};
    error = ::fstat(part.Get(), &info) == 0 ? 0 : errno;
    if (error == 0 && info.st_size > Length_ && ::ftruncate(part.Get(), Length_) != 0)
        error = errno;
    // A removable drive may report a failed write only when the data is flushed or closed.
    if (error == 0 && ::fsync(part.Get()) != 0)
        error = errno;
    const int closeError = part.Close();
    if (error == 0)
        error = closeError;
    if (error != 0)
        return Outcome::Failure(FileFailure(_("Could not write the part file"), partPath, error));
    Source_.Close();
    return copied;
}

// A plain image is copied inside the kernel; raw frames and compressed blocks are turned into
// plain data on the way, through a reader of this worker's own.
Outcome IsoPartThread::CopyPart(int part, const wxString& partPath)
{
    const CopyJob job{Source_.Get(), ImagePath_, part, partPath, Offset_, Length_, BytesDone_, Stop_};
    const ImageFormat format = DetectImageFormat(Source_.Get());
    if (format == ImageFormat::PlainIso || format == ImageFormat::Unknown)
        return CopyRange(job);
    OpenedSource opened = OpenImageSource(ImagePath_, format);
    if (!opened.Source)
        return Outcome::Failure(opened.Problem);
    return CopyThroughSource(*opened.Source, job);
}
