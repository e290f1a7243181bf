#include "CopyRange.h"

#include <cerrno>
#include <memory>
#include <unistd.h>

#include <wx/translation.h>

#include "SystemError.h"

namespace {

CopyOutcome Failed(const wxString& text)
{
    return {CopyOutcome::Kind::Failed, text};
}

CopyOutcome ReadFailure(const wxString& name, int error)
{
    return Failed(wxString::Format(_("Could not read the image \"%s\": %s"), name,
                                   SystemErrorText(error)));
}

CopyOutcome WriteFailure(const wxString& name, int error)
{
    return Failed(wxString::Format(_("Could not write the part file \"%s\": %s"), name,
                                   SystemErrorText(error)));
}

// Reads exactly `size` bytes; 0 on success, else the errno (or -1 for an early end of file).
int ReadFully(int fd, unsigned char* buffer, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return -1;
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    return 0;
}

int WriteFully(int fd, const unsigned char* buffer, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, buffer, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        buffer += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

} // namespace

CopyOutcome CopyRange(int source, const wxString& sourceName, int target, const wxString& targetName,
                      std::int64_t offset, std::int64_t length, std::atomic<std::int64_t>& bytesDone,
                      const std::atomic<bool>& stop)
{
    if (::lseek(source, offset, SEEK_SET) != offset)
        return ReadFailure(sourceName, errno);

    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CopyBlockSize]);
    std::int64_t copied = 0;
    while (copied < length) {
        if (stop.load())
            return {CopyOutcome::Kind::Stopped, wxString()};
        const std::int64_t left = length - copied;
        const bool fullBlock = left > static_cast<std::int64_t>(CopyBlockSize);
        const std::size_t size = fullBlock ? CopyBlockSize : static_cast<std::size_t>(left);
        const int readError = ReadFully(source, buffer.get(), size);
        if (readError == -1)
            return Failed(wxString::Format(_("Could not read the image \"%s\": it ended before the end of its part at byte %lld."),
                                           sourceName, static_cast<long long>(offset + length)));
        if (readError != 0)
            return ReadFailure(sourceName, readError);
        if (const int writeError = WriteFully(target, buffer.get(), size))
            return WriteFailure(targetName, writeError);
        copied += static_cast<std::int64_t>(size);
        if (fullBlock)
            bytesDone.store(copied);
    }
    return {};
}
