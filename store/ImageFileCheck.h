// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an image file of the DVD or CD folder is sound: whole, of the size its volume
// declares, named with its own boot id, within the name and size limits of the loader's drive,
// and, where the device was read, in as few pieces as the loader takes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include <wx/string.h>

#include "DriveGames.h"
#include "GameCheck.h"

// What an image file's own data says. The image formats are not the store's to read: the
// caller hands in the reader.
struct ImageFileData {
    bool Ps2 = false;                          // a PS2 disc the loader plays
    wxString BootId;                           // its system.cnf's; empty when not Ps2
    std::optional<std::uint64_t> PlainBytes;   // the plain data: the file's size, a ZSO header's
    std::optional<std::uint64_t> VolumeBytes;  // what its primary volume declares
    wxString Unreadable;                       // why its last sector cannot be read, or ""
};

using ImageFileReader =
    std::function<ImageFileData(int fd, const struct stat& status, const wxString& path)>;

// The check of the image file game `index` of `games`, whose drive folder is `drive`, of file
// system `kind`; `reader` is that file system read from its device, when it could be.
GameCheck CheckImageFile(const DriveFolder& drive, const DriveGames& games, std::size_t index,
                         const ImageFileReader& read, const DriveKind& kind,
                         DriveReader* reader = nullptr);
