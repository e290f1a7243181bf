// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveReader.h"

#include "Text.h"

// Looks names up in the opened volume relative to the checked folder: with Folder_ "games",
// "ul.cfg" becomes "games/ul.cfg", and with an empty Folder_ it stays as it is. The wxString
// overload converts the name and hands it to the other.
VolumeResult<std::vector<ClusterRun>> DriveReader::RunsOf(const wxString& name)
{
    const std::optional<std::string> native = NativePath(name);
    if (!native)
        return VolumeError::Make(VolumeError::Kind::NotFound, "The name cannot be looked up.");
    return RunsOf(*native);
}

VolumeResult<std::vector<ClusterRun>> DriveReader::RunsOf(const std::string& name)
{
    VolumeResult<VolumeEntry> entry = Volume_->Find(Folder_.empty() ? name : Folder_ + "/" + name);
    if (!entry.Ok())
        return entry.Error();
    if (entry.Value().IsFolder)
        return VolumeError::Make(VolumeError::Kind::NotFound, "It is a folder.");
    // The entry is local, so its runs are moved out rather than copied.
    return std::move(entry.Value().Runs);
}

VolumeResult<std::vector<VolumeEntry>> DriveReader::List(const std::string& name)
{
    return Volume_->List(Folder_.empty() ? name : Folder_ + "/" + name);
}
