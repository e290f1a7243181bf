// Replacing a file so that readers see either the old content or the new, never a part of it.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include <wx/string.h>

#include "Outcome.h"

// Writes `bytes` to a fresh temporary file in `folder`, flushes it to the disk and renames it
// over folder/name, then flushes the folder. `mode` is the new file's permission bits; without
// one the file is created as open(2) creates it (0666 less the umask). On any failure the
// temporary file is removed, folder/name is untouched and the result names the file concerned.
Outcome ReplaceFileAtomically(const wxString& folder, const wxString& name,
                                  const std::string& bytes, std::optional<mode_t> mode);
