// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/image.h>
#include <wx/log.h>

namespace {

// Loads the PNG drawing of one size into packed pixels and measures how far two such images
// differ. Both halves rely on the same layout: alpha in bits 24 to 31, then red, green and blue,
// row by row from the top.
int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xff);
}

// With alpha 2, a red of 255 weighs 255 * 2 / 255 = 2, so colour hardly counts in a nearly
// transparent pixel.
int Weighted(std::uint32_t pixel, int shift)
{
    return Channel(pixel, shift) * Channel(pixel, 24) / 255;
}

} // namespace

std::optional<XIcon> IconDrawing(int size)
{
    const wxString path = wxString::Format(ZANDREL_SOURCE_DIR "/resources/icons/zandrel-%d.png",
                                           size);
    // The handler list is global to the process, so the handler is added on the first call only;
    // wxImage then owns it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;  // a missing size is an answer, not an error
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG) || image.GetWidth() != size
        || image.GetHeight() != size)
        return std::nullopt;
    XIcon icon;
    icon.Width = size;
    icon.Height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // An image without an alpha channel counts as fully opaque.
            const std::uint32_t alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 0xff;
            icon.Pixels.push_back(alpha << 24 | std::uint32_t{image.GetRed(x, y)} << 16
                                  | std::uint32_t{image.GetGreen(x, y)} << 8 | image.GetBlue(x, y));
        }
    return icon;
}

int LargestDifference(const XIcon& shown, const XIcon& drawing)
{
    // Real differences run from 0 to 255, so -1 cannot be mistaken for one. Equal pixel counts
    // also keep the shared index below in range.
    if (shown.Width != drawing.Width || shown.Height != drawing.Height
        || shown.Pixels.size() != drawing.Pixels.size())
        return -1;
    int largest = 0;
    for (std::size_t i = 0; i < shown.Pixels.size(); ++i) {
        const std::uint32_t a = shown.Pixels[i], b = drawing.Pixels[i];
        largest = std::max(largest, std::abs(Channel(a, 24) - Channel(b, 24)));
        for (int shift : {16, 8, 0})
            largest = std::max(largest, std::abs(Weighted(a, shift) - Weighted(b, shift)));
    }
    return largest;
}
