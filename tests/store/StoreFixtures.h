// Records, list files, part files and small file systems for the storage tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameEntry.h"
#include "GameFiles.h"

// A record with the given fields; Reserved holds `seed`, seed+1, ... so rewrites show it kept.
GameEntry MakeEntry(const std::string& name, const std::string& image, std::uint8_t parts,
                    std::uint8_t media = MediaDVD, std::uint8_t seed = 0x40);

void WriteList(const std::string& folder, const std::vector<GameEntry>& entries);

// Writes parts 0 .. count-1 of a game, each `size` bytes of `fill`.
void WriteParts(const std::string& folder, const std::string& name, const std::string& bootId,
                unsigned count, std::size_t size = 1000, char fill = 'p');

unsigned FileMode(const std::string& path);  // permission bits, or ~0u when missing

bool IsRoot();

// A tmpfs of a fixed size mounted on a fresh folder (root only); unmounted when it goes.
class Tmpfs {
public:
    // `extra` adds mount options, e.g. "nr_inodes=4" for a drive that runs out of files.
    explicit Tmpfs(const std::string& size, const std::string& extra = "");
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool RemountReadOnly();

private:
    std::string base_;
    std::string path_;
    bool mounted_ = false;
};

#define SKIP_UNLESS_ROOT()                                                                     \
    do {                                                                                       \
        if (!IsRoot())                                                                         \
            GTEST_SKIP() << "needs root to mount a small tmpfs; skipped as a normal user";     \
    } while (0)
