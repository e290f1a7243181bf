// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameMedia.h"

wxString MediaName(GameMedia media)
{
    return media == GameMedia::Cd ? wxT("CD") : wxT("DVD");
}

std::optional<GameMedia> MediaNamed(const wxString& text)
{
    // Case is ignored but nothing is trimmed: "dvd" gives Dvd, while "DVD " with a space gives
    // none.
    for (const GameMedia media : {GameMedia::Dvd, GameMedia::Cd})
        if (text.IsSameAs(MediaName(media), false))
            return media;
    return std::nullopt;
}
