// SPDX-License-Identifier: GPL-3.0-or-later
#include "LeftoverFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filename.h>

#include "Text.h"

namespace {

bool EndsWithNew(const std::string& name)
{
    static const std::string Suffix = ".new";
    // The strict comparison leaves out a file named just ".new", which has no name before the
    // suffix.
    return name.size() > Suffix.size() &&
           name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

} // namespace

std::vector<wxString> LeftoverImageFiles(const DriveFolder& drive)
{
    std::vector<wxString> leftovers;
    for (const char* folderName : ImageFolders) {
        const DriveFolder folder(drive, wxString(folderName));
        std::vector<std::string> names;
        // A folder that cannot be opened or read is skipped silently, and the other one is still
        // searched.
        if (!folder.IsOpen() || folder.ReadNames(names) != 0)
            continue;
        // Names are sorted within each folder; the folders themselves keep the order of
        // ImageFolders, DVD before CD.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            struct stat info {};
            // Without following links, a symbolic link is reported as a link and fails the regular
            // file test.
            if (EndsWithNew(name) && folder.Stat(name, info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode))
                leftovers.push_back(wxString(folderName) + wxT("/") + TextFromNative(name));
        }
    }
    return leftovers;
}

// Keeps a reference to `drive`, which must outlive this object.
LeftoverPlace::LeftoverPlace(const DriveFolder& drive, const wxString& listed)
    : Drive_(drive), Name_(listed)
{
    for (const char* folderName : ImageFolders) {
        const wxString prefix = wxString(folderName) + wxT("/");
        // "DVD/Game.iso.new" opens DVD and leaves "Game.iso.new" as the name. With a second slash,
        // as in "DVD/a/b.new", no image folder is taken and the whole listed text stays the name
        // inside the drive folder.
        if (listed.StartsWith(prefix) && listed.find('/', prefix.length()) == wxString::npos) {
            Sub_.emplace(drive, wxString(folderName));
            Name_ = listed.Mid(prefix.length());
            return;
        }
    }
}

std::uint64_t ListedBytes(const DriveFolder& drive, const std::vector<wxString>& listed)
{
    std::uint64_t total = 0;
    for (const wxString& name : listed) {
        const LeftoverPlace place(drive, name);
        struct stat info {};
        if (place.Folder().Stat(place.Name(), info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            total += static_cast<std::uint64_t>(info.st_size);
    }
    return total;
}

wxString ByteSizeText(std::uint64_t bytes)
{
    // The second argument is the text for a size of zero, the third the number of decimals.
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), wxT("0 B"), 2);
}
