// SPDX-License-Identifier: GPL-3.0-or-later
// The icon's drawings (resources/icons/zandrel-<size>.png) in the form a window carries its
// icon, and how far a shown image is from one.
#pragma once

#include <optional>

#include "XWindows.h"

// The drawing of `size` x `size` pixels; nothing when there is none of that size.
std::optional<XIcon> IconDrawing(int size);

// The largest difference of one channel between two images of one size: alpha, and each
// colour weighted by its alpha, since a window's icon may pass through premultiplied form and
// the colour of a nearly transparent pixel means little. -1 when the sizes differ.
int LargestDifference(const XIcon& shown, const XIcon& drawing);
