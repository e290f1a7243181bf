// SPDX-License-Identifier: GPL-3.0-or-later
// One change of a game's image file in one of the drive's image folders (DVD/, CD/): the drive
// folder and the image folder held open, the drive's lock taken and a change cut short
// recovered, and the file looked at as it is now. The lock goes with the object.
#pragma once

#include <string>

#include <wx/string.h>

#include "ChangeOpening.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "Outcome.h"

class ImageFileChange {
public:
    // `imageFolder` and `file` are file-name bytes: the image folder as the drive spells it
    // (a FAT drive may hold "dvd") and the file's name in it.
    ImageFileChange(const wxString& folder, const std::string& imageFolder,
                    const std::string& file, const FolderLockWait& wait);

    ImageFileChange(const ImageFileChange&) = delete;
    ImageFileChange& operator=(const ImageFileChange&) = delete;

    // Done when the change may begin: the file is there and a regular file (never a link,
    // which is not followed). NotFound when the folder or the file is gone, Refused when it
    // is no regular file, Stopped or Failed as the opening of any change.
    const Outcome& Begun() const { return Begun_; }

    const DriveFolder& Drive() const { return Drive_; }
    const DriveFolder& Images() const { return Images_; }
    const std::string& ImageFolderName() const { return ImageFolder_; }
    const std::string& File() const { return File_; }
    wxString FilePath() const;
    // Whether the drive matches names without regard to case (FAT, exFAT).
    bool AnyCase() const { return AnyCase_; }

    // After the change: the folder's renames and removals made durable and the loader's list
    // cache removed. Done, with a warning when the cache would not go.
    Outcome Finish(Outcome result) const;

    // The result with what a recovery of a change cut short did said first.
    Outcome Noted(Outcome result) const { return NotedWith(Opening_.Notice, std::move(result)); }

private:
    Outcome LookAtFile() const;

    DriveFolder Drive_;
    DriveFolder Images_;
    const std::string ImageFolder_;
    const std::string File_;
    ChangeOpening Opening_;
    Outcome Begun_;
    bool AnyCase_ = false;
};
