// SPDX-License-Identifier: GPL-3.0-or-later
// The leftovers of interrupted adds as the check lists them and the clean finds them again:
// new parts beside the games' own ("<part name>.new") and new whole images in the drive's
// image folders ("DVD/<name>.new", "CD/<name>.new"), and the space they take.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"

// The folders of whole images beside the parts, inside the drive folder.
inline const char* const ImageFolders[] = {"DVD", "CD"};

// The regular "*.new" files of the image folders, as "<folder>/<name>": opened relative to
// the drive, never through a link. An image folder that is not there has none. Sorted.
std::vector<wxString> LeftoverImageFiles(const DriveFolder& drive);

// Where a listed leftover lies: the drive folder itself, or the image folder its name starts
// with, opened for it relative to the drive.
class LeftoverPlace {
public:
    LeftoverPlace(const DriveFolder& drive, const wxString& listed);

    const DriveFolder& Folder() const { return Sub_ ? *Sub_ : Drive_; }
    const wxString& Name() const { return Name_; }  // the file's name inside Folder()
    bool InImageFolder() const { return Sub_.has_value(); }

private:
    const DriveFolder& Drive_;
    std::optional<DriveFolder> Sub_;
    wxString Name_;
};

// The bytes the listed files hold (regular files, never through a link); one that is gone
// counts nothing.
std::uint64_t ListedBytes(const DriveFolder& drive, const std::vector<wxString>& listed);

// A count of bytes in the grid's human-readable form ("1.50 GB"); 0 is "0 B".
wxString ByteSizeText(std::uint64_t bytes);
