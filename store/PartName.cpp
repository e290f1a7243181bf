#include "PartName.h"

#include <wx/filename.h>

wxString JoinPath(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparators()[0] + name;
}

wxString ListFilePath(const wxString& folder)
{
    return JoinPath(folder, wxT("ul.cfg"));
}

wxString BackupFilePath(const wxString& folder)
{
    return JoinPath(folder, wxT("org.ul.cfg"));
}

wxString PartStem(std::uint32_t nameCrc, const wxString& bootId)
{
    return wxString::Format(wxT("ul.%08X."), static_cast<unsigned>(nameCrc)) + bootId + wxT(".");
}

wxString PartFileName(const wxString& stem, unsigned index)
{
    return stem + wxString::Format(wxT("%02X"), index);
}
