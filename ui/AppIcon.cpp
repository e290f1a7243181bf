// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"

#include <optional>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace {

// wxIcon::LoadFile on GTK hands the file to GdkPixbuf before the ICO handler, and GdkPixbuf's
// reader takes the PNG-compressed 256-pixel image for a bitmap: the window got a 128-pixel
// picture of those PNG bytes. The bundle reads every image with wx's own ICO handler, and the
// window manager picks the size it shows.
std::optional<wxIconBundle> LoadIconsFrom(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return std::nullopt;
    wxLogNull quiet;  // an unreadable file leaves the window without an icon, silently
    wxIconBundle icons(path, wxBITMAP_TYPE_ICO);
    if (icons.IsEmpty())
        return std::nullopt;
    return icons;
}

} // namespace

wxIconBundle LoadAppIcons()
{
    // Never translated: a file name.
    const wxString iconName = _("zandrel.ico");
    if (auto icons = LoadIconsFrom(iconName))
        return *icons;

    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    wxFileName besideProgram(program.GetPath(), iconName);
    if (auto icons = LoadIconsFrom(besideProgram.GetFullPath()))
        return *icons;

    // <prefix>/bin/zandrel -> <prefix>/share/zandrel/zandrel.ico
    wxFileName installed(program.GetPath(), iconName);
    installed.RemoveLastDir();
    installed.AppendDir(wxT("share"));
    installed.AppendDir(wxT("zandrel"));
    if (auto icons = LoadIconsFrom(installed.GetFullPath()))
        return *icons;

    return wxIconBundle();
}
