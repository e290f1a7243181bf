#include "zandrelProcess.h"

GameList* zandrelProcess::LoadGameList(const wxString& folder)
{
    (void)folder;
    CurrentList = std::make_unique<GameList>();
    return CurrentList.get();
}
