// Texts for failures the user sees: the file concerned and the system's own reason.
#pragma once

#include <string>

#include <wx/string.h>

// The system's text for an errno value, e.g. "No space left on device".
wxString SystemErrorText(int error);

// The path as the file system stores it; empty when it cannot be represented.
std::string FileSystemPath(const wxString& path);
