// SPDX-License-Identifier: GPL-3.0-or-later
// Which file system a stretch of the device holds, told by its own boot sector or superblock,
// with the facts a drive check reports. Fails only when the device cannot be read.
#pragma once

#include "DeviceWindow.h"
#include "VolumeInfo.h"

VolumeResult<VolumeInfo> ProbeFileSystem(const DeviceWindow& window);
