// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of disc image a file is, told by its content, never by its name.
#pragma once

#include <wx/string.h>

enum class ImageFormat {
    Unknown,   // none of the below
    PlainIso,  // ISO-9660 in 2048-byte sectors: "CD001" at byte 0x8001
    CueSheet,  // a text sheet naming the raw track files
    RawBin,    // raw 2352-byte frames of a data track, without its sheet
    Cso,       // "CISO": blocks of raw deflate
    Zso        // "ZISO": blocks of raw LZ4
};

// Reads the head of the open file; Unknown when it cannot be read.
ImageFormat DetectImageFormat(int fd);

// The format of the file at `path`; Unknown when it cannot be opened or is not a regular file.
ImageFormat ImageFormatAt(const wxString& path);

// BIN/CUE and raw BIN are CD dumps; the loader is told so through the record's media.
bool IsCdImage(ImageFormat format);
