// SPDX-License-Identifier: GPL-3.0-or-later
// A plain ISO-9660 image: the file's bytes are the data.
#pragma once

#include "ImageSource.h"
#include "UniqueFd.h"

class PlainIsoSource final : public ImageSource {
public:
    PlainIsoSource(UniqueFd file, wxString name, std::int64_t bytes);

    std::int64_t DataBytes() const override { return Bytes_; }
    Outcome Read(std::int64_t first, std::size_t count, unsigned char* out) override;

private:
    UniqueFd File_;
    const wxString Name_;
    const std::int64_t Bytes_;
};
