// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameExport.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/translation.h>

#include "FileIo.h"
#include "SystemError.h"
#include "Quoted.h"
#include "Text.h"

namespace {

// 4 MiB, the most read between two looks at the stop token. One buffer of this size serves all
// parts of an export.
constexpr std::size_t BlockSize = 4 << 20;

// The messages name the file as the user would type it, made visible.
Outcome SystemFailure(const wxString& what, const wxString& path, int error)
{
    return Outcome::Failure(FileFailure(what, VisibleText(path), error));
}

// Reads until end of file rather than up to the expected size, so that a part that grew is noticed
// as well as one that shrank.
Outcome CopyPart(const OpenPart& part, int outputFd, const wxString& output,
                 std::vector<char>& buffer, const StopToken& stop, ByteCount* count)
{
    std::uint64_t copied = 0;
    for (;;) {
        if (stop.Raised())
            return Outcome::Stop();
        const ssize_t got = ReadSome(part.Fd.Get(), buffer.data(), buffer.size());
        if (got < 0)
            return SystemFailure(_("cannot read part"), part.Path, errno);
        if (got == 0)
            break;
        // Counted before the write, so the block that passes the expected size never reaches the
        // output. A part opened at 10 bytes that now yields 12 leaves the loop with 12 and fails
        // the comparison below.
        copied += static_cast<std::uint64_t>(got);
        if (copied > part.Size)
            break;
        if (const int error = WriteAll(outputFd, buffer.data(), static_cast<std::size_t>(got)))
            return SystemFailure(_("cannot write"), output, error);
        if (count)
            count->Done += got;
    }
    if (copied != part.Size)
        return Outcome::Failure(wxString::Format(_("part %s changed its size while it was read"),
                                                 Quoted(part.Path)));
    return Outcome::Success();
}

// A file that this export alone made (O_EXCL), or nothing and the errno why not.
UniqueFd CreateNew(const std::optional<std::string>& path, int& error)
{
    // The path has no native form, so no call was made that could set errno; an error code is
    // supplied for the message.
    if (!path) {
        error = EILSEQ;
        return UniqueFd();
    }
    // O_EXCL makes the existence test and the creation one step, and is what entitles WriteNewFile
    // to delete the file later.
    UniqueFd fd(::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    error = fd.IsOpen() ? 0 : errno;
    return fd;
}

} // namespace

Outcome WriteNewFile(const wxString& output, const NewFileFill& fill)
{
    const auto native = NativePath(output);
    int createError = 0;
    UniqueFd out = CreateNew(native, createError);
    if (!out.IsOpen()) {
        if (createError == EEXIST)
            return Outcome::Failure(wxString::Format(
                _("%s already exists; it is not overwritten"), Quoted(output)));
        return SystemFailure(_("cannot create"), output, createError);
    }
    Outcome outcome = fill(out.Get());
    // Success waits until the data is synced. A fill that failed or was stopped skips this, as its
    // file is removed anyway.
    if (outcome.Ok() && ::fsync(out.Get()) != 0)
        outcome = SystemFailure(_("cannot write"), output, errno);
    // Closed by hand because a close can still report a write error, which a destructor would
    // lose. An earlier failure keeps its own message.
    const int closeError = out.Close();
    if (closeError != 0 && outcome.Ok())
        outcome = SystemFailure(_("cannot write"), output, closeError);
    // The path is certain to have a value here, as the file could not have been opened without
    // one.
    if (!outcome.Ok())
        ::unlink(native->c_str());  // it is ours: O_EXCL made it
    return outcome;
}

Outcome WriteExport(const ExportSource& source, const wxString& output, const StopToken& stop,
                    ByteCount* count)
{
    // Added to the total rather than assigned, so a caller may carry one count through several
    // exports.
    if (count)
        count->Total += static_cast<std::int64_t>(source.Total());
    return WriteNewFile(output, [&](int outputFd) {
        std::vector<char> buffer(BlockSize);
        for (const OpenPart& part : source.Parts)
            if (const Outcome copied = CopyPart(part, outputFd, output, buffer, stop, count);
                !copied.Ok())
                return copied;
        return Outcome::Success();
    });
}

Outcome ExportGame(const wxString& folder, const RecordPick& pick, const wxString& output,
                   const FolderLockWait& wait, const StopToken& stop, ByteCount* count,
                   ExportWriter write)
{
    // Holds the opened parts until the writer returns, so they are read through these descriptors
    // and not looked up by name again.
    ExportSource source;
    const Outcome opened = OpenForExport(folder, pick, output, wait, source);
    if (!opened.Ok())
        return opened;
    return write(source, output, stop, count);
}
