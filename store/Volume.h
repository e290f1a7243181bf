// SPDX-License-Identifier: GPL-3.0-or-later
// A FAT32 or exFAT file system on a device, read and never written: its folders walked from
// the root by name, and each file's clusters as runs on the device. What it reads is bounded by
// the volume: chains that loop or leave the volume, and folders that contain themselves, are
// reported as damaged with the file and cluster where it happens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DeviceWindow.h"
#include "VolumeEntry.h"
#include "VolumeError.h"
#include "VolumeInfo.h"

class Volume {
public:
    virtual ~Volume() = default;
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    const VolumeInfo& Info() const { return Info_; }

    // The file or folder at `path` ("DVD/GAME.ISO"; "" is the root), with its runs. Names are
    // compared as the file system compares them: long or short name, without regard to case.
    VolumeResult<VolumeEntry> Find(const std::string& path);

    // What the folder at `path` holds, without "." and ".."; the entries carry no runs.
    VolumeResult<std::vector<VolumeEntry>> List(const std::string& path);

protected:
    Volume(const DeviceWindow& window, VolumeInfo info) : Window_(window), Info_(std::move(info)) {}

    // The root folder: where its first cluster is, each file system says.
    VolumeEntry Root() const;
    virtual std::uint32_t RootCluster() const = 0;
    virtual VolumeResult<std::vector<ClusterRun>> RunsOf(const VolumeEntry& entry, const std::string& path) = 0;
    virtual VolumeResult<std::vector<VolumeEntry>> ReadFolder(const VolumeEntry& folder,
                                                              const std::vector<ClusterRun>& runs,
                                                              const std::string& path) = 0;

    // `length` bytes from the start of the runs (never more than the runs hold).
    VolumeResult<std::vector<std::uint8_t>> ReadRuns(const std::vector<ClusterRun>& runs, std::uint64_t length,
                                                     const std::string& path) const;
    const DeviceWindow& Window() const { return Window_; }

private:
    DeviceWindow Window_;
    VolumeInfo Info_;
};

// The FAT32 or exFAT file system in `window`; Refused for any other, with its name.
VolumeResult<std::unique_ptr<Volume>> OpenVolume(const DeviceWindow& window);

// Folders of FAT32 hold at most 65536 entries of 32 bytes; exFAT allows 256 MiB, more than a
// game drive ever has, so its folders are read up to this bound.
constexpr std::uint64_t MaxFolderBytes = 32u << 20;
