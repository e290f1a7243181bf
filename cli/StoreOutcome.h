// Turning what a storage operation did into the exit status and the one line on stderr.
#pragma once

#include <wx/string.h>

#include "Outcome.h"

// ExitSuccess when `result` is Done; otherwise reports why and returns ExitFailed.
int StoreExit(const Outcome& result, const wxString& typedName, const wxString& folder);
