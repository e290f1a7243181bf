// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageDiscFacts.h"

#include "ImageFileReading.h"

DiscFacts ReadImageDiscFacts(int fd, const struct stat& status, const wxString& path)
{
    // With the last argument false the last sector is not tried, so an image cut short at its end
    // can still yield its boot id here.
    const ImageFileData data = ReadImageFileData(fd, status, path, false);
    return DiscFacts{data.Ps2, data.BootId};
}
