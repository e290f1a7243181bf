// What the fault tests share: zandrel-cli run as a real process (and killed), small tmpfs
// drives that fill up or turn read-only, images to add, and snapshots of folders.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "GameEntry.h"
#include "GameFiles.h"
#include "TempDir.h"

std::string CliPath();  // the zandrel-cli built with the tests

struct CliRun {
    int Status = -1;       // exit status; -1 when it was killed or died by a signal
    bool Killed = false;   // SIGKILL from RunCli itself
    std::string Out;
    std::string Err;
};

// Runs zandrel-cli with the arguments; with `killAfter`, sends SIGKILL once that much time has
// passed (if it is still running).
CliRun RunCli(const std::vector<std::string>& args,
              std::optional<std::chrono::microseconds> killAfter = std::nullopt);

// A tmpfs mounted on a fresh folder; root only (Mounted() is false elsewhere).
class Tmpfs {
public:
    explicit Tmpfs(const std::string& size);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }
    bool RemountReadOnly();
    bool RemountReadWrite();
    std::uint64_t FreeBytes() const;
    // Takes all free space but `leave` bytes with a file of that name (fallocate: instant).
    bool FillLeaving(const std::string& name, std::uint64_t leave);

private:
    TempDir dir_;
    bool mounted_ = false;
};

#define REQUIRE_TMPFS(fs)                                                                      \
    if (!(fs).Mounted())                                                                       \
    GTEST_SKIP() << "needs a small tmpfs, which only root can mount"

// A PS2-like image: SYSTEM.CNF with the text, and DATA.BIN of `dataBytes` pseudo-random bytes
// made from `seed`, so that every game's parts differ.
void MakeGameImage(const std::string& path, const std::string& systemCnf, std::size_t dataBytes,
                   unsigned seed);

// Names, kinds, sizes, times and inodes of everything in a folder tree (no content: reading
// would change access times). Compared whole.
struct FileStamp {
    mode_t Mode = 0;
    off_t Size = 0;
    ino_t Inode = 0;
    std::int64_t Atime = 0, Mtime = 0, Ctime = 0;  // nanoseconds
    bool operator==(const FileStamp& o) const
    {
        return Mode == o.Mode && Size == o.Size && Inode == o.Inode && Atime == o.Atime &&
               Mtime == o.Mtime && Ctime == o.Ctime;
    }
};
using FolderStamps = std::map<std::string, FileStamp>;  // relative path -> stamp
FolderStamps StampFolder(const std::string& folder);
std::string DescribeDifference(const FolderStamps& before, const FolderStamps& after);

// Contents of every regular file in a folder tree, by relative path.
std::map<std::string, std::string> FolderContents(const std::string& folder);

// The records of a list file's bytes; nothing when its length is not a multiple of 64.
std::optional<std::vector<GameEntry>> WholeRecords(const std::string& bytes);
std::string RecordKey(const GameEntry& entry);  // the 64 bytes
GameEntry Record(const std::string& name, const std::string& image, unsigned parts,
                 std::uint8_t media, std::uint8_t marker = 0x08);
