#include "SourceCopy.h"

#include <algorithm>
#include <vector>

#include <wx/translation.h>

#include "FileIo.h"

Outcome CopyThroughSource(ImageSource& source, const CopyJob& job)
{
    const auto sectorBytes = std::int64_t(DataSectorBytes);
    if (job.Offset % sectorBytes != 0 || job.Offset + job.Length > source.DataBytes())
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": it ended before the end of its part at byte %lld."),
            job.SourceName, static_cast<long long>(job.Offset + job.Length)));
    std::vector<unsigned char> buffer(SourceCopyStep);
    std::int64_t copied = 0;
    while (copied < job.Length) {
        if (job.Stop.Raised())
            return Outcome::Stop();
        const std::int64_t bytes = std::min<std::int64_t>(job.Length - copied, SourceCopyStep);
        const auto sectors = static_cast<std::size_t>((bytes + sectorBytes - 1) / sectorBytes);
        const Outcome read = source.Read((job.Offset + copied) / sectorBytes, sectors, buffer.data());
        if (!read.Ok())
            return read;
        if (const int error = WriteAllAt(job.Target, buffer.data(), static_cast<std::size_t>(bytes),
                                         static_cast<off_t>(copied)))
            return PartWriteFailure(job, error, copied);
        copied += bytes;
        const Outcome counted = CountStep(job, copied);
        if (!counted.Ok())
            return counted;
    }
    return Outcome::Success();
}
