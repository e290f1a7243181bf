// SPDX-License-Identifier: GPL-3.0-or-later
// How a game's data lies on the drive: as part files listed in "ul.cfg" (the only layout
// written so far), or as one image file in the loader's image folders.
#pragma once

enum class GameLayout { Split, IsoFile };
