// SPDX-License-Identifier: GPL-3.0-or-later
// The checked folder's FAT32 or exFAT file system read from its device: where each of the
// folder's files lies, as the loader will find it. Kernel vfat and exfat report no extents, so
// this is the only way to learn it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "UniqueFd.h"
#include "Volume.h"

class DriveReader {
public:
    // `folder` is the checked folder's path inside the file system ("" for its root).
    DriveReader(UniqueFd device, std::unique_ptr<Volume> volume, std::string folder)
        : Device_(std::move(device)), Volume_(std::move(volume)), Folder_(std::move(folder)) {}

    // The runs of the folder's file `name`: not found, damaged or unreadable says why.
    VolumeResult<std::vector<ClusterRun>> RunsOf(const wxString& name);
    VolumeResult<std::vector<ClusterRun>> RunsOf(const std::string& name);
    // What the folder's subfolder `name` holds ("VMC").
    VolumeResult<std::vector<VolumeEntry>> List(const std::string& name);

private:
    UniqueFd Device_;  // read by Volume_; closed after it
    std::unique_ptr<Volume> Volume_;
    std::string Folder_;
};
