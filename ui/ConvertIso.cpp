#include "zandrelProcess.h"

bool zandrelProcess::ConvertIso(wxWindow* parent, wxString isoPath, wxString folder,
                                wxString gameName, wxString mediaType)
{
    (void)parent;
    (void)isoPath;
    (void)folder;
    (void)gameName;
    (void)mediaType;
    return false;
}
