// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveState.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include "DriveFolder.h"
#include "PartFiles.h"

namespace {

void AddNames(const DriveFolder& folder, const std::string& prefix, std::vector<std::string>& into)
{
    std::vector<std::string> names;
    // A folder that cannot be listed adds no names, so it compares like an empty one.
    if (folder.ReadNames(names) != 0)
        return;
    for (const std::string& name : names)
        into.push_back(prefix + name);
}

} // namespace

bool DriveState::operator==(const DriveState& other) const
{
    // The inode can tell a list replaced by a rename from the old one even when size and time
    // match.
    return FolderThere == other.FolderThere && ListThere == other.ListThere &&
           ListDevice == other.ListDevice && ListInode == other.ListInode &&
           ListSize == other.ListSize && ListSeconds == other.ListSeconds &&
           ListNanoseconds == other.ListNanoseconds && Names == other.Names;
}

DriveState DriveStateOf(const wxString& folder)
{
    DriveState state;
    const DriveFolder drive(folder);
    state.FolderThere = drive.IsOpen();
    // The other fields keep their defaults, so two states of a missing folder are equal.
    if (!state.FolderThere)
        return state;
    struct stat list {};
    if (drive.Stat(std::string(ListFileName), list, AT_SYMLINK_NOFOLLOW) == 0) {
        state.ListThere = true;
        state.ListDevice = list.st_dev;
        state.ListInode = list.st_ino;
        state.ListSize = list.st_size;
        state.ListSeconds = list.st_mtim.tv_sec;
        state.ListNanoseconds = list.st_mtim.tv_nsec;
    }
    AddNames(drive, std::string(), state.Names);
    // With the prefix, a.iso moved from DVD to CD turns "DVD/a.iso" into "CD/a.iso" and so changes
    // the state.
    for (const char* media : {"DVD", "CD"}) {
        const DriveFolder images(drive, wxString(media));
        if (images.IsOpen())
            AddNames(images, std::string(media) + "/", state.Names);
    }
    // Folder order is not fixed and vectors compare element by element: unsorted, an unchanged
    // drive could look changed.
    std::sort(state.Names.begin(), state.Names.end());
    return state;
}
