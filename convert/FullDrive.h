// SPDX-License-Identifier: GPL-3.0-or-later
// A drive that fills up does not always say so: fusefat answers a write it has no cluster for
// with EPERM ("Operation not permitted"). Such a failure is the full drive's when the drive
// has less room left than what was still to be written.
#pragma once

#include <cstdint>

// ENOSPC in place of `error` when it is an answer a full drive gives instead (EPERM) and the
// file system of the open `file` has fewer free bytes than `stillToWrite`; else `error`.
int FullDriveError(int error, int file, std::int64_t stillToWrite);
