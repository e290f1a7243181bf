// SPDX-License-Identifier: GPL-3.0-or-later
// Picks the reader for an image by its format: the one place that knows every kind of reader,
// so that the readers depend on ImageSource and nothing depends back on them.
#pragma once

#include "ImageFormat.h"
#include "ImageSource.h"

class ImageFile;

// A reader of the image's data, read as `format`, with buffers and a decompressor of its own
// over the image's open files (reads give their offsets, so readers share no file position):
// every part worker makes one.
OpenedSource OpenImageSource(const ImageFile& image, ImageFormat format);

// The same, read as the format the image was found to be.
OpenedSource OpenImageSource(const ImageFile& image);
