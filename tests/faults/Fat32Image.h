// SPDX-License-Identifier: GPL-3.0-or-later
// A real FAT32 file system in an image file: made by mkfs.fat, mounted read-write through
// fusefat (the kernel here has no vfat), and looked at unmounted with fsck.fat and mtools.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "ShellCommand.h"
#include "TempDir.h"

// Whether something is mounted at `path` (/proc/self/mounts).
bool IsMountPoint(const std::string& path);

class Fat32Image {
public:
    explicit Fat32Image(int megabytes);
    ~Fat32Image();
    Fat32Image(const Fat32Image&) = delete;
    Fat32Image& operator=(const Fat32Image&) = delete;

    // Empty when the image was made and every tool is there; otherwise why not.
    const std::string& Missing() const { return missing_; }

    // fusefat in the foreground as our own child: Unmount waits for it to end, so that it has
    // written all it holds back into the image before anyone reads the image.
    bool Mount();
    bool Unmount();
    bool Mounted() const { return daemon_ > 0; }
    const std::string& MountPoint() const { return mountPoint_; }
    const std::string& ImagePath() const { return image_; }

    CommandOutput Fsck() const;                    // fsck.fat -n: checks, repairs nothing
    std::vector<std::string> RootNames() const;    // mdir, sorted; long names
    std::string ReadFile(const std::string& name) const;  // mcopy out of the image
    // The runs of consecutive clusters the file's chain makes (mshowfat); 0 when unreadable.
    int ClusterRuns(const std::string& name) const;

private:
    TempDir dir_;
    std::string image_;
    std::string mountPoint_;
    std::string missing_;
    pid_t daemon_ = -1;
};

#define REQUIRE_FAT32(image)                                                                   \
    if (!(image).Missing().empty())                                                            \
    GTEST_SKIP() << "needs a FAT32 image mounted through FUSE: " << (image).Missing()
