// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of an image in any format but the plain ISO, through its ImageSource, up to the
// first block of its system.cnf; and the one check a plain ISO gets besides the library's. Both
// read the open files the run holds, never the image's name again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "ImageFile.h"
#include "StopToken.h"

struct DiscCheck {
    std::optional<std::vector<unsigned char>> SystemCnfBlock;  // nothing when refused
    wxString Problem;               // why it was refused
    bool IsImage = false;           // it was read as an ISO-9660 volume before any refusal
    bool Stopped = false;           // `stop` was raised during the checks: no refusal
    std::int64_t DataBytes = 0;     // the plain data's size
    std::vector<wxString> Notices;  // for the user, once the checks have passed
};

// `stage` is called with "Check if input file is a PS2 ISO..." when the volume has been found
// and its root is looked at. A raw or compressed image whose data is shorter than the volume
// its descriptor declares is a cut-short dump, and refused. A raw track's frames are all
// looked at here (a CD is at most some 800 MB), so that a damaged or Form 2 frame refuses the
// image before a part is written; a compressed block is checked as it is decompressed.
DiscCheck CheckDiscImage(const ImageFile& image, const std::function<void(const wxString&)>& stage,
                         const StopToken& stop);

// A plain ISO shorter than its declared volume: trimmed images exist and may play, so this is
// a notice, not a refusal. Empty when the image is whole (or cannot be read).
wxString TrimmedImageNotice(const ImageFile& image);
