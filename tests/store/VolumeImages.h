// SPDX-License-Identifier: GPL-3.0-or-later
// Real FAT32 and exFAT images for the reader of drive metadata: made by mkfs.fat and
// mkfs.exfat, filled through mtools (FAT32) or exfat-fuse on a loop device (exFAT, root only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"

struct ShellResult {
    int Status = -1;
    std::string Output;  // stdout and stderr
};
ShellResult Shell(const std::string& command);  // sbin is on the PATH

// Empty when every tool is there, else what is missing.
std::string MissingTools(const std::vector<std::string>& tools);

// mshowfat's runs of a file as {first cluster, clusters}.
std::vector<std::pair<std::uint32_t, std::uint32_t>> MshowfatRuns(const std::string& image, const std::string& path);

// The bytes a file's runs hold on the device, cut to its size.
std::string BytesOfRuns(const std::string& image, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& runs,
                        std::uint64_t size);

// Some bytes that differ for each file and each position in it.
std::string Pattern(const std::string& seed, std::size_t size);

// Why root-only tests cannot run here, or "".
std::string WhyNoLoopMounts();
