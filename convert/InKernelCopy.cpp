// SPDX-License-Identifier: GPL-3.0-or-later
#include "InKernelCopy.h"

#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

#include "FileIo.h"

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
        StepResult result = Once(size);
        if (result.Error == 0)
            return result;
        if (result.Error == EINTR)
            continue;
        if (MethodRefused(Method_, result.Error)) {
            FallBack();
            continue;
        }
        if (Method_ != CopyMethod::ReadWrite)
            result.FailedSide = SideOf(result.Error);
        return result;
    }
}

InKernelCopy::StepResult InKernelCopy::Once(std::size_t size)
{
    switch (Method_) {
    case CopyMethod::CopyFileRange:
        return Moved(CopyFileRangeOnce(size));
    case CopyMethod::SendFile:
        return Moved(SendFileOnce(size));
    case CopyMethod::ReadWrite:
        return ReadWriteOnce(size);
    }
    return {0, EINVAL, Side::Either};
}

// An in-kernel call's answer: the bytes it moved, or the errno it failed with.
InKernelCopy::StepResult InKernelCopy::Moved(long long got)
{
    if (got < 0)
        return {0, errno, Side::Either};
    SourceOffset_ += got;
    TargetOffset_ += got;
    return {got, 0, Side::Either};
}

long long InKernelCopy::CopyFileRangeOnce(std::size_t size)
{
    loff_t in = SourceOffset_;
    loff_t out = TargetOffset_;
    return ::copy_file_range(Source_, &in, Target_, &out, size, 0);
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
    return ::sendfile(Target_, Source_, &in, size);
}

InKernelCopy::StepResult InKernelCopy::ReadWriteOnce(std::size_t size)
{
    if (!Buffer_)
        Buffer_.reset(new unsigned char[LoopBufferSize]);
    const std::size_t want = size < LoopBufferSize ? size : LoopBufferSize;
    const ssize_t got = ReadSomeAt(Source_, Buffer_.get(), want, SourceOffset_);
    if (got < 0)
        return {0, errno, Side::Source};
    // Every byte read is written before the step ends, so both offsets always agree.
    std::size_t written = 0;
    const int error = WriteAllAt(Target_, Buffer_.get(), static_cast<std::size_t>(got),
                                 TargetOffset_, &written);
    SourceOffset_ += static_cast<std::int64_t>(written);
    TargetOffset_ += static_cast<std::int64_t>(written);
    if (error != 0)
        return {0, error, Side::Target};
    return {got, 0, Side::Either};
}
