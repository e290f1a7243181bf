#include "IsoPartThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "FileSystemPath.h"
#include "SystemError.h"

IsoPartThread::IsoPartThread(const wxString& imagePath, const wxString& partPath,
                             std::int64_t offset, std::int64_t length, std::atomic<bool>& stop)
    : wxThread(wxTHREAD_JOINABLE),
      ImagePath(imagePath),
      PartPath(partPath),
      Offset(offset),
      Length(length),
      Stop_(stop)
{
    Source = UniqueFd(::open(FileSystemPath(ImagePath).c_str(), O_RDONLY | O_CLOEXEC));
    OpenError_ = Source.IsOpen() ? 0 : errno;
    Started_ = Create(0) == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
    if (!Started_) {
        Outcome_ = {CopyOutcome::Kind::Failed,
                    wxString::Format(_("Could not start the copy of the part file \"%s\"."), PartPath)};
        Stop_.store(true);
    }
}

IsoPartThread::~IsoPartThread() = default;

wxThread::ExitCode IsoPartThread::Entry()
{
    Outcome_ = Copy();
    if (Outcome_.Result == CopyOutcome::Kind::Failed)
        Stop_.store(true);
    return nullptr;
}

CopyOutcome IsoPartThread::Copy()
{
    if (!Source.IsOpen())
        return {CopyOutcome::Kind::Failed,
                wxString::Format(_("Could not open the image \"%s\": %s"), ImagePath,
                                 SystemReason(OpenError_))};
    if (Stop_.load())
        return {CopyOutcome::Kind::Stopped, wxString()};

    // Not emptied on opening: that would give back the space the part writer reserved for it.
    UniqueFd part(::open(FileSystemPath(PartPath).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!part.IsOpen())
        return {CopyOutcome::Kind::Failed,
                wxString::Format(_("Could not create the part file \"%s\": %s"), PartPath,
                                 SystemReason(errno))};
    CreatedPart_.store(true);

    CopyOutcome outcome = CopyRange(Source.Get(), ImagePath, part.Get(), PartPath, Offset, Length,
                                    BytesDone, Stop_);
    if (outcome.Result != CopyOutcome::Kind::Copied)
        return outcome;

    // An older, longer file of the same name loses its tail.
    struct stat info {};
    int error = ::fstat(part.Get(), &info) == 0 ? 0 : errno;
    if (error == 0 && info.st_size > Length && ::ftruncate(part.Get(), Length) != 0)
        error = errno;
    // A removable drive may report a failed write only when the data is flushed or closed.
    if (error == 0 && ::fsync(part.Get()) != 0)
        error = errno;
    const int closeError = part.Close();
    if (error == 0)
        error = closeError;
    if (error != 0)
        return {CopyOutcome::Kind::Failed,
                wxString::Format(_("Could not write the part file \"%s\": %s"), PartPath,
                                 SystemReason(error))};
    Source.Close();
    return outcome;
}
