// SPDX-License-Identifier: GPL-3.0-or-later
// The plain 2048-byte data of a disc image, whatever kind of file holds it: the boot-id lookup
// and the part copy read sectors by number and never see frames, sheets or compressed blocks.
// The readers of each kind build on this; OpenImageSource.h picks one for an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "Outcome.h"

constexpr std::size_t DataSectorBytes = 2048;

class ImageSource {
public:
    virtual ~ImageSource() = default;

    // The size of the plain data: what the parts hold, what the space check and the progress
    // count.
    virtual std::int64_t DataBytes() const = 0;

    // Reads `count` whole sectors from sector `first` into `out` (count x 2048 bytes). A sector
    // that cannot be read, or is damaged, fails the read with a text that names the file and
    // says what is wrong. (A plain image's last, partial sector reads with a zero tail.)
    virtual Outcome Read(std::int64_t first, std::size_t count, unsigned char* out) = 0;

    // Reads and checks `count` sectors from sector `first` as Read does, keeping none of the
    // data: a reader that can tell damage without giving the data out says so faster.
    virtual Outcome Check(std::int64_t first, std::size_t count)
    {
        std::vector<unsigned char> data(count * DataSectorBytes);
        return Read(first, count, data.data());
    }

    std::int64_t Sectors() const
    {
        return (DataBytes() + std::int64_t(DataSectorBytes) - 1) / std::int64_t(DataSectorBytes);
    }
};

struct OpenedSource {
    std::unique_ptr<ImageSource> Source;  // null when refused
    wxString Problem;                     // why it was refused, for the user
    std::vector<wxString> Notices;        // what the user should know, e.g. tracks left out
};
