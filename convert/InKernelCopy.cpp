#include "InKernelCopy.h"

#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// The read/write loop's buffer, one per part, as the copy always had.
constexpr std::size_t LoopBufferSize = 1000000;

// Errors that say the kernel cannot carry out a copy of this kind between these two files;
// anything else is a real failure of the files themselves (a full drive, a broken medium).
bool IsRefusal(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// An in-kernel copy does not say which file failed; these are the target's by their nature.
InKernelCopy::Side SideOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
        return InKernelCopy::Side::Target;
    default:
        return InKernelCopy::Side::Either;
    }
}

} // namespace

bool MethodRefused(CopyMethod method, int error)
{
    switch (method) {
    case CopyMethod::CopyFileRange:
        return error == EXDEV || IsRefusal(error);
    case CopyMethod::SendFile:
        return IsRefusal(error);
    case CopyMethod::ReadWrite:
        return false;
    }
    return false;
}

InKernelCopy::InKernelCopy(int source, int target, std::int64_t sourceOffset, CopyMethod first)
    : Source_(source), Target_(target), SourceOffset_(sourceOffset), Method_(first)
{
}

InKernelCopy::~InKernelCopy() = default;

void InKernelCopy::FallBack()
{
    if (Method_ == CopyMethod::CopyFileRange)
        Method_ = CopyMethod::SendFile;
    else
        Method_ = CopyMethod::ReadWrite;
    TargetPositioned_ = false;
}

InKernelCopy::StepResult InKernelCopy::Step(std::size_t size)
{
    for (;;) {
        Side side = Side::Either;
        long long got = -1;
        switch (Method_) {
        case CopyMethod::CopyFileRange:
            got = CopyFileRangeOnce(size);
            break;
        case CopyMethod::SendFile:
            got = SendFileOnce(size);
            break;
        case CopyMethod::ReadWrite:
            got = ReadWriteOnce(size, side);
            break;
        }
        if (got >= 0)
            return {got, 0, Side::Either};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (MethodRefused(Method_, error)) {
            FallBack();
            continue;
        }
        return {0, error, Method_ == CopyMethod::ReadWrite ? side : SideOf(error)};
    }
}

long long InKernelCopy::CopyFileRangeOnce(std::size_t size)
{
    loff_t in = SourceOffset_;
    loff_t out = TargetOffset_;
    const ssize_t got = ::copy_file_range(Source_, &in, Target_, &out, size, 0);
    if (got > 0) {
        SourceOffset_ += got;
        TargetOffset_ += got;
    }
    return got;
}

long long InKernelCopy::SendFileOnce(std::size_t size)
{
    // sendfile takes the source offset explicitly but writes at the target's own position.
    if (!TargetPositioned_) {
        if (::lseek(Target_, TargetOffset_, SEEK_SET) != TargetOffset_)
            return -1;
        TargetPositioned_ = true;
    }
    off_t in = SourceOffset_;
    const ssize_t got = ::sendfile(Target_, Source_, &in, size);
    if (got > 0) {
        SourceOffset_ += got;
        TargetOffset_ += got;
    }
    return got;
}

long long InKernelCopy::ReadWriteOnce(std::size_t size, Side& side)
{
    if (!Buffer_)
        Buffer_.reset(new unsigned char[LoopBufferSize]);
    const std::size_t want = size < LoopBufferSize ? size : LoopBufferSize;
    ssize_t got;
    do
        got = ::pread(Source_, Buffer_.get(), want, SourceOffset_);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        side = Side::Source;
        return -1;
    }
    // Every byte read is written before the step ends, so both offsets always agree.
    std::size_t written = 0;
    while (written < static_cast<std::size_t>(got)) {
        const ssize_t put = ::pwrite(Target_, Buffer_.get() + written,
                                     static_cast<std::size_t>(got) - written, TargetOffset_);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            side = Side::Target;
            return -1;
        }
        written += static_cast<std::size_t>(put);
        SourceOffset_ += put;
        TargetOffset_ += put;
    }
    return got;
}
