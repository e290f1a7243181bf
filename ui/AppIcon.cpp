#include "AppIcon.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace {

bool LoadIconFrom(wxIcon& icon, const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;  // an unreadable file leaves the window without an icon, silently
    return icon.LoadFile(path, wxBITMAP_TYPE_ICO) && icon.IsOk();
}

} // namespace

wxIcon LoadAppIcon()
{
    // Never translated: a file name.
    const wxString iconName = _("zandrel.ico");
    wxIcon icon;
    if (LoadIconFrom(icon, iconName))
        return icon;

    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    wxFileName besideProgram(program.GetPath(), iconName);
    if (LoadIconFrom(icon, besideProgram.GetFullPath()))
        return icon;

    // <prefix>/bin/zandrel -> <prefix>/share/zandrel/zandrel.ico
    wxFileName installed(program.GetPath(), iconName);
    installed.RemoveLastDir();
    installed.AppendDir(wxT("share"));
    installed.AppendDir(wxT("zandrel"));
    if (LoadIconFrom(icon, installed.GetFullPath()))
        return icon;

    return wxIcon();
}
