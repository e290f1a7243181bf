// SPDX-License-Identifier: GPL-3.0-or-later
#include "IsoFileExport.h"

#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <wx/translation.h>

#include "CompressedSource.h"
#include "ExportToTarget.h"
#include "FileIo.h"
#include "ImageFileExport.h"
#include "IsoFileName.h"
#include "SystemError.h"
#include "Text.h"

namespace {

constexpr std::size_t SectorsPerBlock = 2048;  // 4 MiB a write, as the parts' copy

// The test compares only the three characters after index 0. Setting bit 0x20 folds an ASCII
// capital to its small letter, so 'Z' (0x5A) becomes 'z' (0x7A). A name that ParseIsoFileName does
// not take counts as no ZSO and is copied byte for byte.
bool IsZso(const std::string& file)
{
    const std::optional<IsoFileName> name = ParseIsoFileName(file);
    return name && name->Extension.size() == 4 &&
           (name->Extension[1] | 0x20) == 'z' && (name->Extension[2] | 0x20) == 's' &&
           (name->Extension[3] | 0x20) == 'o';
}

// Works through the plain image in order, one block buffer at a time. An image of 5000 sectors
// goes out as 2048, 2048 and 904 sectors. A stop is noticed before each block, so at most one more
// block is written after it is raised.
Outcome Decode(CompressedSource& zso, int outputFd, const wxString& output,
               const StopToken& stop, ByteCount* count)
{
    std::vector<unsigned char> block(SectorsPerBlock * DataSectorBytes);
    const std::int64_t sectors = zso.Sectors();
    for (std::int64_t first = 0; first < sectors;) {
        if (stop.Raised())
            return Outcome::Stop();
        const auto take = static_cast<std::size_t>(
            std::min<std::int64_t>(std::int64_t(SectorsPerBlock), sectors - first));
        if (const Outcome read = zso.Read(first, take, block.data()); !read.Ok())
            return read;
        const std::size_t bytes = take * DataSectorBytes;
        if (const int error = WriteAll(outputFd, block.data(), bytes))
            return Outcome::Failure(FileFailure(_("cannot write"), VisibleText(output), error));
        // Counted only once the write has succeeded, so the progress never runs ahead of the
        // output.
        if (count)
            count->Done += static_cast<std::int64_t>(bytes);
        first += static_cast<std::int64_t>(take);
    }
    return Outcome::Success();
}

// Binds the decoding writer, which gives this function the same parameters as WriteDecodedExport;
// ImageFileWriter can then return either one.
Outcome ReplaceWithDecoded(const ExportSource& source, const wxString& target,
                           const StopToken& stop, ByteCount* count)
{
    return ReplaceWithWriter(source, target, stop, count, WriteDecodedExport);
}

Outcome ReplaceWithCopy(const ExportSource& source, const wxString& target, const StopToken& stop,
                        ByteCount* count)
{
    return ReplaceWithWriter(source, target, stop, count, WriteExport);
}

} // namespace

ExportWriter ImageFileWriter(const std::string& file, ExportTargetRule rule)
{
    const bool replace = rule == ExportTargetRule::Replace;
    if (IsZso(file))
        return replace ? ReplaceWithDecoded : WriteDecodedExport;
    return replace ? ReplaceWithCopy : WriteExport;
}

Outcome WriteDecodedExport(const ExportSource& source, const wxString& output,
                           const StopToken& stop, ByteCount* count)
{
    // Decoding needs exactly one file; none or several end here, before the output is touched.
    if (source.Parts.size() != 1)
        return Outcome::NoMatch();
    const OpenPart& file = source.Parts.front();
    // The reader takes over the descriptor it is given, so it gets a duplicate and the one in
    // `source` stays open for its owner.
    UniqueFd own(::fcntl(file.Fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!own.IsOpen())
        return Outcome::Failure(FileFailure(_("Could not read the image"), file.Path, errno));
    CompressedSource zso(std::move(own), file.Path, ImageFormat::Zso);
    // Checked before WriteNewFile, so an image the reader refuses creates no output.
    if (!zso.Problem().empty())
        return Outcome::Failure(zso.Problem());
    // Added rather than assigned, so a total already in `count` is kept.
    if (count)
        count->Total += zso.DataBytes();
    return WriteNewFile(output, [&](int outputFd) {
        return Decode(zso, outputFd, output, stop, count);
    });
}

Outcome ExportIsoFile(const wxString& folder, const std::string& imageFolder,
                      const std::string& file, const wxString& output, ExportTargetRule rule,
                      const FolderLockWait& wait, const StopToken& stop, ByteCount* count)
{
    return ExportImageFile(folder, imageFolder, file, output, wait, stop, count,
                           ImageFileWriter(file, rule));
}
