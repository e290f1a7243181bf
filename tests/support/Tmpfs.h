// SPDX-License-Identifier: GPL-3.0-or-later
// A tmpfs of a fixed size mounted on a fresh folder: a real drive that fills up, runs out of
// files or turns read-only. Only root can mount one; REQUIRE_TMPFS skips the test elsewhere.
//
//   Tmpfs drive("1m");                 // or Tmpfs drive("1m", "nr_inodes=4")
//   REQUIRE_TMPFS(drive);
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"

class Tmpfs {
public:
    // `options` adds mount options, e.g. "nr_inodes=4" for a drive that runs out of files.
    explicit Tmpfs(const std::string& size, const std::string& options = "");
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return Mounted_; }
    const std::string& Path() const { return Dir_.Path(); }
    std::string File(const std::string& name) const { return Dir_.File(name); }
    bool RemountReadOnly();
    bool RemountReadWrite();
    std::uint64_t FreeBytes() const;
    // Takes all free space but `leave` bytes with a file of that name (fallocate: instant).
    bool FillLeaving(const std::string& name, std::uint64_t leave);

private:
    TempDir Dir_;
    bool Mounted_ = false;
};

bool IsRoot();

// Skips the test as a normal user; as root, a tmpfs that did not mount fails it.
#define REQUIRE_TMPFS(fs)                                                                      \
    do {                                                                                       \
        if (!(fs).Mounted()) {                                                                 \
            if (!IsRoot())                                                                     \
                GTEST_SKIP() << "needs root to mount a small tmpfs; skipped as a normal user"; \
            FAIL() << "mounting a tmpfs on " << (fs).Path() << " failed";                      \
        }                                                                                      \
    } while (0)
