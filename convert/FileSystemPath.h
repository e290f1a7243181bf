// The path as the file system stores it; empty when it cannot be represented.
#pragma once

#include <string>

#include <wx/string.h>

std::string FileSystemPath(const wxString& path);
