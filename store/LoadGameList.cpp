// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelProcess.h"

#include "ListFile.h"

GameList* zandrelProcess::LoadGameList(const wxString& folder, ListFileRead* read)
{
    CurrentList = std::make_unique<GameList>();
    ListFileRead found = ReadListFile(DriveFolder(folder), ListFileAccess::Load);
    // A file that was not opened has no length, and decodes as no list.
    *CurrentList = DecodeListFile(found.Bytes, found.Length);
    if (read)
        *read = std::move(found);
    return CurrentList.get();
}
