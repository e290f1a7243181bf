// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainIsoSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <wx/translation.h>

#include "FileIo.h"
#include "SystemError.h"

// Serves whole sectors straight from the file at sector number times sector size, zero-filling a
// last sector the data only partly covers.
PlainIsoSource::PlainIsoSource(UniqueFd file, wxString name, std::int64_t bytes)
    : File_(std::move(file)), Name_(std::move(name)), Bytes_(bytes)
{
}

Outcome PlainIsoSource::Read(std::int64_t first, std::size_t count, unsigned char* out)
{
    if (first < 0 || first + std::int64_t(count) > Sectors())
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": sector %lld lies beyond its end."), Name_,
            static_cast<long long>(first + std::int64_t(count) - 1)));
    const std::size_t size = count * DataSectorBytes;
    const std::int64_t at = first * std::int64_t(DataSectorBytes);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ReadSomeAt(File_.Get(), out + got, size - got, static_cast<off_t>(at + got));
        if (n < 0)
            return Outcome::Failure(FileFailure(_("Could not read the image"), Name_, errno));
        // End of file is no failure yet: the check after the loop decides whether it came too
        // early.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Only bytes before Bytes_ must be there: with 2048-byte sectors and 5000 bytes, sector 2
    // starts at 4096 and needs 904.
    if (at + std::int64_t(got) < std::min(Bytes_, at + std::int64_t(size)))
        return Outcome::Failure(wxString::Format(
            _("Could not read the image \"%s\": it ended before byte %lld."), Name_,
            static_cast<long long>(Bytes_)));
    // In that example the remaining 1144 bytes become zeros, so `out` keeps no stale contents.
    std::memset(out + got, 0, size - got);
    return Outcome::Success();
}
