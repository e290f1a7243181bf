// The one way ul.cfg is ever rewritten: back up the current file to org.ul.cfg, write the new
// list to a temporary file in the same folder, flush it to the disk, rename it over ul.cfg.
// At no moment is ul.cfg missing, truncated or half-written.
#pragma once

#include <vector>

#include <wx/string.h>

#include "GameEntry.h"
#include "Outcome.h"

Outcome RewriteListFile(const wxString& folder, const std::vector<GameEntry>& entries);
