// Text from outside (a record, an image) shown to the user or a terminal as it is, but with
// its control characters made visible, so that it cannot break a line or a message.
#pragma once

#include <wx/string.h>

// The text with every control character (below 0x20, and 0x7F) written as \xNN.
wxString VisibleText(const wxString& text);
