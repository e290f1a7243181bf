// SPDX-License-Identifier: GPL-3.0-or-later
// The image of a run, opened once: every check reads this open file and every part worker
// copies from it, so that a file put in the image's place later (renamed over it, say) is never
// read. A sheet's data track file is opened with its sheet.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/string.h>

#include "CueSheet.h"
#include "ImageFormat.h"
#include "Outcome.h"
#include "UniqueFd.h"

// One open regular file and what it was when it was opened.
struct HeldFile {
    UniqueFd Fd;
    std::string NativePath;  // the name it was opened by, links followed
    wxString Name;           // the file as the user knows it
    struct stat Status {};   // the open file's, at opening
};

class ImageFile {
public:
    ImageFile(HeldFile image, ImageFormat format);

    ImageFormat Format() const { return Format_; }
    // The image as the user named it; for a sheet, the sheet.
    const wxString& Path() const { return Image_.Name; }
    const HeldFile& Image() const { return Image_; }
    // The file that holds the data: a sheet's track file, else the image itself.
    const HeldFile& Data() const { return Track_ ? *Track_ : Image_; }
    // A sheet's data track; nothing for the other formats.
    const std::optional<CueDataTrack>& SheetTrack() const { return SheetTrack_; }

    // A sheet's track, opened: from then on Data() is its file.
    void HoldTrack(CueDataTrack track, HeldFile file);

    // Ok while every file held is as it was opened. A change of a file's size or modification
    // time (another program writing to it), or its name leading to another file now, fails
    // with a text that names the image.
    Outcome Unchanged() const;

private:
    HeldFile Image_;
    ImageFormat Format_;
    std::optional<CueDataTrack> SheetTrack_;
    std::optional<HeldFile> Track_;
};

struct ImageFileOpening {
    std::unique_ptr<ImageFile> File;  // null when refused
    wxString Problem;                 // why, for the user
    bool Missing = false;             // nothing is at the path (any more)
};

// Opens the image at `path` (links followed) without ever waiting, refuses what is no regular
// file, tells its format from the open file and, for a sheet, opens its data track file the same
// way. An image of unknown format is opened all the same: the checks refuse it.
ImageFileOpening OpenImageFile(const wxString& path);

// The files a CUE sheet names, found as the conversion finds its data track (a name in another
// case than the file's included); nothing when the file is no sheet that can be read.
std::vector<std::string> SheetFilePaths(const wxString& sheetPath);
