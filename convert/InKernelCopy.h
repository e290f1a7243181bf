// SPDX-License-Identifier: GPL-3.0-or-later
// Copies bytes from one file to another inside the kernel where it can, at explicit offsets, so
// the bytes never pass through a buffer of ours and a change of method loses or repeats nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// In the order they are tried: copy_file_range needs both files on one file system; sendfile
// reads from a file into any other file; the read/write loop works wherever read and write do.
enum class CopyMethod { CopyFileRange, SendFile, ReadWrite };

class InKernelCopy {
public:
    // Copies from `sourceOffset` of `source` to offset 0 of `target`, starting with `first`.
    InKernelCopy(int source, int target, std::int64_t sourceOffset,
                 CopyMethod first = CopyMethod::CopyFileRange);
    ~InKernelCopy();
    InKernelCopy(const InKernelCopy&) = delete;
    InKernelCopy& operator=(const InKernelCopy&) = delete;

    // Which file a failure belongs to; an in-kernel copy only tells by its errno.
    enum class Side { Source, Target, Either };

    struct StepResult {
        std::int64_t Bytes = 0;  // copied by this step; 0 with Error 0: the source has ended
        int Error = 0;           // errno of a failure no other method could avoid
        Side FailedSide = Side::Either;
    };

    // Copies up to `size` bytes. A method the kernel refuses for these two files is given up
    // for the next one, from the same offsets, within the same step.
    StepResult Step(std::size_t size);

    // Gives up the current method for the next one; the offsets stay where they are.
    void FallBack();

    CopyMethod Method() const { return Method_; }
    std::int64_t Copied() const { return TargetOffset_; }

private:
    // One try of the current method; EINTR and a refused method are the caller's to handle.
    StepResult Once(std::size_t size);
    StepResult Moved(long long got);
    // The in-kernel calls return the bytes they moved, or -1 with errno set.
    long long CopyFileRangeOnce(std::size_t size);
    long long SendFileOnce(std::size_t size);
    StepResult ReadWriteOnce(std::size_t size);

    const int Source_;
    const int Target_;
    std::int64_t SourceOffset_;
    std::int64_t TargetOffset_ = 0;
    CopyMethod Method_;
    bool TargetPositioned_ = false;          // sendfile writes at the target's file position
    std::unique_ptr<unsigned char[]> Buffer_;  // only for the read/write loop
};

// True for the errors with which the kernel says a method does not work for these files.
bool MethodRefused(CopyMethod method, int error);
