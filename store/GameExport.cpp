#include "GameExport.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "FileIo.h"
#include "GameCheck.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "Quoted.h"
#include "Text.h"

namespace {

constexpr std::size_t BlockSize = 4 << 20;

struct PartPlan {
    wxString Name;  // in the drive folder
    wxString Path;  // as the user is told it
    std::uint64_t Size = 0;
};

// The messages name the file as the user would type it, made visible.
Outcome SystemFailure(const wxString& what, const wxString& path, int error)
{
    return Outcome::Failure(FileFailure(what, VisibleText(path), error));
}

Outcome NotAFile(const wxString& path)
{
    return Outcome::Failure(wxString::Format(_("part %s is not a file"), Quoted(path)));
}

// The parts the record names, each a regular file of the folder (a link is looked at, never
// followed) of the size its place demands.
Outcome PlanParts(const DriveFolder& drive, const wxString& stem, unsigned parts,
                  std::vector<PartPlan>& plan)
{
    for (unsigned i = 0; i < parts; ++i) {
        const wxString name = PartFileName(stem, i);
        const wxString path = drive.PathOf(name);
        struct stat info {};
        if (const int error = drive.Stat(name, info))
            return SystemFailure(_("cannot read part"), path, error);
        if (!S_ISREG(info.st_mode))
            return NotAFile(path);
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (!PartSizeFits(size, i + 1 == parts))
            return Outcome::Failure(wxString::Format(_("part %s holds %llu bytes, which no part "
                                                       "of its place may hold"),
                                                     Quoted(path),
                                                     static_cast<unsigned long long>(size)));
        plan.push_back({name, path, size});
    }
    return Outcome::Success();
}

Outcome CopyPart(const DriveFolder& drive, const PartPlan& part, int outputFd,
                 const wxString& output, std::vector<char>& buffer, const StopToken& stop,
                 ByteCount* count)
{
    int openError = 0;
    struct stat info {};
    const UniqueFd source = drive.OpenRegular(part.Name, openError, info);
    if (!source.IsOpen())
        return openError == 0 ? NotAFile(part.Path)
                              : SystemFailure(_("cannot open part"), part.Path, openError);
    std::uint64_t copied = 0;
    for (;;) {
        if (stop.Raised())
            return Outcome::Stop();
        const ssize_t got = ReadSome(source.Get(), buffer.data(), buffer.size());
        if (got < 0)
            return SystemFailure(_("cannot read part"), part.Path, errno);
        if (got == 0)
            break;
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
    if (!path) {
        error = EILSEQ;
        return UniqueFd();
    }
    UniqueFd fd(::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    error = fd.IsOpen() ? 0 : errno;
    return fd;
}

Outcome CopyParts(const DriveFolder& drive, const std::vector<PartPlan>& plan,
                  const wxString& output, const StopToken& stop, ByteCount* count)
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
    std::vector<char> buffer(BlockSize);
    Outcome outcome;
    for (const PartPlan& part : plan) {
        outcome = CopyPart(drive, part, out.Get(), output, buffer, stop, count);
        if (!outcome.Ok())
            break;
    }
    if (outcome.Ok() && ::fsync(out.Get()) != 0)
        outcome = SystemFailure(_("cannot write"), output, errno);
    const int closeError = out.Close();
    if (closeError != 0 && outcome.Ok())
        outcome = SystemFailure(_("cannot write"), output, closeError);
    if (!outcome.Ok())
        ::unlink(native->c_str());  // it is ours: O_EXCL made it
    return outcome;
}

} // namespace

Outcome ExportGame(const DriveFolder& drive, const GameEntry& entry, const wxString& output,
                   const StopToken& stop, ByteCount* count)
{
    const auto stem = RecordPartStem(entry);
    if (!stem)
        return Outcome::Failure(wxString::Format(_("the boot id of %s cannot name a part file"),
                                                 Quoted(NameText(entry))));
    if (entry.Parts == 0)
        return Outcome::Failure(wxString::Format(_("%s has no parts"), Quoted(NameText(entry))));
    std::vector<PartPlan> plan;
    const Outcome planned = PlanParts(drive, *stem, entry.Parts, plan);
    if (!planned.Ok())
        return planned;
    if (count)
        for (const PartPlan& part : plan)
            count->Total += static_cast<std::int64_t>(part.Size);
    return CopyParts(drive, plan, output, stop, count);
}
