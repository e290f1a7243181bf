// SPDX-License-Identifier: GPL-3.0-or-later
// What the fault tests share: zandrel-cli run as a real process (and killed), images to add,
// and snapshots of folders; the small drives that fill up or turn read-only are Tmpfs.h's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "GameEntry.h"
#include "GameFiles.h"
#include "TempDir.h"
#include "Tmpfs.h"

std::string CliPath();  // the zandrel-cli built with the tests

struct CliRun {
    int Status = -1;       // exit status; -1 when it was killed or died by a signal
    bool Killed = false;   // SIGKILL from RunCli itself
    std::string Out;
    std::string Err;
    // From the start until its output ended: how long the program ran, without the wait for
    // a kill that came too late.
    std::chrono::microseconds Ran{0};
};

// Runs zandrel-cli with the arguments; with `killAfter`, sends SIGKILL once that much time has
// passed (if it is still running).
CliRun RunCli(const std::vector<std::string>& args,
              std::optional<std::chrono::microseconds> killAfter = std::nullopt);

// Runs zandrel-cli and sends SIGKILL `delay` after `moment` first holds (each asked every 50 µs
// while it runs); a run that ends first is not killed. From the time `slowFrom` holds, the
// program runs at the lowest priority beside a busy thread on one CPU, many times slower, so that
// what takes it microseconds can be cut short at a chosen point.
CliRun RunCliKilledAfter(const std::vector<std::string>& args, const std::function<bool()>& slowFrom,
                         const std::function<bool()>& moment,
                         std::chrono::microseconds delay);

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
// A record as the conversion writes it, the loader's marker included.
GameEntry Record(const std::string& name, const std::string& image, unsigned parts,
                 std::uint8_t media, std::uint8_t marker = 0x08);
