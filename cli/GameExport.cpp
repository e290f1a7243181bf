/*
 * Joins a game's part files into one new image file. A planning pass first checks every part's
 * presence, type and size, so a record that does not match its files fails before any output
 * exists. The copy then appends the parts in plan order through one shared buffer, asking for a
 * stop before each read. Each step returns an outcome whose default is Done, and the first other
 * outcome ends the work and removes the output.
 */
#include "GameExport.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/translation.h>

#include "Console.h"
#include "SystemError.h"
#include "Text.h"
#include "GameCheck.h"
#include "PartFiles.h"

namespace {

// 4 << 20 is 4,194,304 bytes, so a full part of 2^30 bytes takes at least 256 reads, with a stop
// check before each.
constexpr std::size_t BlockSize = 4 << 20;

// Owns one descriptor and closes it on every way out of a scope. It cannot be copied, since two
// owners would close the same number twice.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        // The descriptor is forgotten before closing, so the destructor does nothing after an
        // explicit Close, and a second Close reports success.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

struct PartPlan {
    wxString Path;
    std::uint64_t Size = 0;
};

ExportOutcome Failure(const wxString& text)
{
    return {ExportOutcome::Kind::Failed, text};
}

// `what` is a format with one %s for the quoted path; the system's reason for `error` follows a
// colon.
ExportOutcome SystemFailure(const wxString& what, const wxString& path, int error)
{
    return Failure(wxString::Format(what, Quoted(path)) + wxT(": ") + SystemReason(error));
}

// The parts the record names, each present and of the size its place demands.
ExportOutcome PlanParts(const wxString& folder, const GameEntry& entry, std::vector<PartPlan>& plan)
{
    const auto stem = RecordPartStem(entry);
    if (!stem)
        return Failure(wxString::Format(_("the boot id of %s cannot name a part file"),
                                        Quoted(NameText(entry))));
    if (entry.Parts == 0)
        return Failure(wxString::Format(_("%s has no parts"), Quoted(NameText(entry))));
    for (unsigned i = 0; i < entry.Parts; ++i) {
        const wxString path = JoinPath(folder, PartFileName(*stem, i));
        struct stat info {};
        if (::stat(path.fn_str(), &info) != 0)
            return SystemFailure(_("cannot read part %s"), path, errno);
        if (!S_ISREG(info.st_mode))
            return Failure(wxString::Format(_("part %s is not a file"), Quoted(path)));
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const bool last = i + 1 == entry.Parts;
        // With three parts, 00 and 01 must each hold exactly 1,073,741,824 bytes, while 02 may
        // hold from 1 byte up to that size. A short middle part would shift all the data after it
        // in the joined image.
        if ((!last && size != FullPartSize) || (last && (size == 0 || size > FullPartSize)))
            return Failure(wxString::Format(_("part %s holds %llu bytes, which no part of its "
                                              "place may hold"),
                                            Quoted(path), static_cast<unsigned long long>(size)));
        plan.push_back({path, size});
    }
    return {};
}

// write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left. A call interrupted by a signal is repeated; on any other error errno is left for the
// caller's message.
bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

ExportOutcome CopyPart(const PartPlan& part, int outputFd, const wxString& output,
                       std::vector<char>& buffer, const std::function<bool()>& stop)
{
    FileHandle source(::open(part.Path.fn_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        return SystemFailure(_("cannot open part %s"), part.Path, errno);
    std::uint64_t copied = 0;
    for (;;) {
        // The check sits at the top of the loop, so a read interrupted by a signal comes back here
        // and a stop is noticed at once.
        if (stop())
            return {ExportOutcome::Kind::Stopped, wxString()};
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SystemFailure(_("cannot read part %s"), part.Path, errno);
        if (got == 0)
            break;
        copied += static_cast<std::uint64_t>(got);
        // A part that grew past its planned size is left before the surplus block is written; the
        // comparison after the loop then reports it. A part that shrank ends early with too few
        // bytes and fails the same comparison.
        if (copied > part.Size)
            break;
        if (!WriteAll(outputFd, buffer.data(), static_cast<std::size_t>(got)))
            return SystemFailure(_("cannot write %s"), output, errno);
    }
    if (copied != part.Size)
        return Failure(wxString::Format(_("part %s changed its size while it was read"),
                                        Quoted(part.Path)));
    return {};
}

ExportOutcome CopyParts(const std::vector<PartPlan>& plan, const wxString& output,
                        const std::function<bool()>& stop)
{
    // O_EXCL makes the existence check and the creation one step, so a file that appears in
    // between is not overwritten. It also proves that the file is this run's own to remove.
    FileHandle out(::open(output.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.Get() < 0) {
        if (errno == EEXIST)
            return Failure(wxString::Format(_("%s already exists; it is not overwritten"),
                                            Quoted(output)));
        return SystemFailure(_("cannot create %s"), output, errno);
    }
    std::vector<char> buffer(BlockSize);
    ExportOutcome outcome;
    for (const PartPlan& part : plan) {
        outcome = CopyPart(part, out.Get(), output, buffer, stop);
        if (outcome.Result != ExportOutcome::Kind::Done)
            break;
    }
    // Written data may still sit in the system's cache; fsync brings a late disk error out while
    // the export can still fail.
    if (outcome.Result == ExportOutcome::Kind::Done && ::fsync(out.Get()) != 0)
        outcome = SystemFailure(_("cannot write %s"), output, errno);
    // Close comes first in the condition so that it runs after a failure too, but its own error
    // never replaces an earlier reason.
    if (!out.Close() && outcome.Result == ExportOutcome::Kind::Done)
        outcome = SystemFailure(_("cannot write %s"), output, errno);
    if (outcome.Result != ExportOutcome::Kind::Done)
        ::unlink(output.fn_str());  // it is ours: O_EXCL made it
    return outcome;
}

} // namespace

ExportOutcome ExportGame(const wxString& folder, const GameEntry& entry, const wxString& output,
                         const std::function<bool()>& stop)
{
    std::vector<PartPlan> plan;
    ExportOutcome outcome = PlanParts(folder, entry, plan);
    // Nothing has been created yet, so a planning failure needs no cleanup.
    if (outcome.Result != ExportOutcome::Kind::Done)
        return outcome;
    return CopyParts(plan, output, stop);
}
