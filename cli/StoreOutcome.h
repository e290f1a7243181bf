// Turning what a storage operation did into the exit status and the one line on stderr.
#pragma once

#include <wx/string.h>

#include "StoreResult.h"

// ExitSuccess when `result` is Done; otherwise reports why and returns ExitFailed.
int StoreExit(const StoreResult& result, const wxString& typedName, const wxString& folder);
