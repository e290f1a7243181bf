// Whether an image fits into the drive folder before a single part is written.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// Empty when `imageSize` bytes fit into the folder's free space, counting the space of existing
// files at `partPaths` (they will be overwritten) as free; otherwise the reason, for the user.
// Also empty when the file system does not tell its size.
wxString FreeSpaceProblem(const wxString& folder, std::int64_t imageSize,
                          const std::vector<wxString>& partPaths);
