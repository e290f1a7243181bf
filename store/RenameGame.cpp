#include "zandrelProcess.h"

StoreResult zandrelProcess::RenameGame(wxString oldName, wxString newName, wxString folder)
{
    (void)oldName;
    (void)newName;
    (void)folder;
    return StoreResult::NoMatch();
}
