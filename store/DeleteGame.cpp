#include "zandrelProcess.h"

StoreResult zandrelProcess::DeleteGame(wxString name, wxString folder)
{
    (void)name;
    (void)folder;
    return StoreResult::NoMatch();
}
