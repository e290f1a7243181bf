// What zandrel-cli says about itself.
#pragma once

#include <wx/string.h>

// The program's version, the same as the desktop program's.
wxString ProgramVersion();

// Every command of the command table with its arguments, and a line on the exit statuses.
wxString UsageText();
