// What zandrel-cli says about itself.
#pragma once

#include <wx/string.h>

// Every command of the command table with its arguments, and a line on the exit statuses.
wxString UsageText();
