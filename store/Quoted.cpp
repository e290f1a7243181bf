#include "Quoted.h"

#include "Text.h"

wxString Quoted(const wxString& text)
{
    return wxT("\"") + VisibleText(text) + wxT("\"");
}
