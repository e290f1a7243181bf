// Boot ids come from outside (an image's system.cnf, a drive's ul.cfg): check them before
// they become part of a file name.
#pragma once

#include <wx/string.h>

constexpr size_t MaxBootIdLength = 12;  // what a record's Image holds after "ul."

// True when the text can stand inside a part file name on the drive: no path separator,
// no control character, nothing a FAT32 name cannot hold. Empty is allowed.
bool BootIdCanNameFile(const wxString& bootId);

// Why a boot id read from an image may not be used for a new game; empty when it may.
wxString BootIdProblem(const wxString& bootId);
