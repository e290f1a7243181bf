// SPDX-License-Identifier: GPL-3.0-or-later
// move FOLDER NAME --to iso|split: a game moved between the drive's two layouts.
#pragma once

#include <wx/cmdline.h>

int RunMove(const wxCmdLineParser& arguments);
