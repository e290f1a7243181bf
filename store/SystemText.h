// Paths and system error texts as the file system and the user see them.
#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

// The bytes the file system gets for `path`; nothing when the text cannot be converted.
std::optional<std::string> NativePath(const wxString& path);

// A name read from the folder as wide text.
wxString TextFromNative(const std::string& bytes);

// The system's own reason for an errno value, e.g. "No space left on device".
wxString SystemReason(int error);

// "<what> "<path>": <reason>" for a failed step, ready for the user.
wxString FileFailure(const wxString& what, const wxString& path, int error);
