// A size-limited tmpfs: a real drive that fills up. Needs root; tests skip themselves elsewhere.
#pragma once

#include <string>
#include <unistd.h>

#include "IsoImage.h"
#include "TempDir.h"

// Mounts over its own temporary directory on construction and unmounts on destruction. Without
// root, or when the mount fails, Mounted() stays false and Path() and File() lead to the plain
// directory beneath, so a test goes through REQUIRE_SMALL_DRIVE first.
class SmallDrive {
public:
    explicit SmallDrive(const std::string& size)
    {
        if (::geteuid() == 0)
            Mounted_ = RunCommand("mount -t tmpfs -o size=" + size + " zandrel-test " +
                                  ShellQuote(Dir_.Path()) + " 2>/dev/null") == 0;
    }
    ~SmallDrive()
    {
        // The destructor body runs before Dir_ is destroyed, so the unmount comes ahead of the
        // directory's own cleanup.
        if (Mounted_)
            RunCommand("umount " + ShellQuote(Dir_.Path()));
    }
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool Mounted() const { return Mounted_; }
    const std::string& Path() const { return Dir_.Path(); }
    std::string File(const std::string& name) const { return Dir_.File(name); }

private:
    TempDir Dir_;
    bool Mounted_ = false;
};

#define REQUIRE_SMALL_DRIVE(drive)                                                             \
    if (!(drive).Mounted())                                                                    \
    GTEST_SKIP() << "a full drive needs a small tmpfs, which only root can mount"
