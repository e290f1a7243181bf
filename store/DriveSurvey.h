// SPDX-License-Identifier: GPL-3.0-or-later
// The drive as the loader sees it: the device, its partition table, the partition's type and
// active flag, the file system and its cluster and sector size, the mount options that matter,
// and the loader's verdicts on them. Read from the device itself, read-only; a fact that
// cannot be learned stays unset ("unknown"), never a guess.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class DriveFolder;
class DriveReader;

struct DriveSurvey {
    std::string Device;  // "" when it cannot be learned
    std::string Disk;
    std::optional<std::string> PartitionTable;  // "dos", "gpt", "none"
    std::optional<int> PartitionNumber;
    std::optional<std::string> TypeId;
    std::optional<bool> Active;
    std::optional<std::uint64_t> Alignment;  // the partition start's largest power of two
    std::string FileSystem;                  // "FAT32", "exFAT", "ext4"; "" when unknown
    std::optional<std::uint64_t> ClusterBytes;
    std::optional<std::uint64_t> SectorBytes;
    std::optional<std::uint64_t> Size;
    std::optional<std::uint64_t> Free;
    std::optional<bool> Sync;
    std::optional<bool> Flush;
    std::optional<bool> Removable;
    wxString Unread;                 // why the device was not read; empty when it was
    std::vector<wxString> Problems;  // the loader's verdicts, each with what to do
    std::shared_ptr<DriveReader> Reader;  // the folder's FAT32 or exFAT file system, when read
};

// The drive of `folder`; `device` is the device or image the user named (a partition or the
// whole disk), else the one the system tells. Flushes the folder's file system first, so that
// what is read from the device is what the folder holds.
DriveSurvey SurveyDrive(const DriveFolder& folder, const std::optional<std::string>& device = std::nullopt);

// The "Drive" section as the terminal and the dialog show it, each line ended.
wxString DriveSurveyText(const DriveSurvey& survey);
