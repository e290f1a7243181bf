#include "StoreFixtures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"

GameEntry MakeEntry(const std::string& name, const std::string& image, std::uint8_t parts,
                    std::uint8_t media, std::uint8_t seed)
{
    GameEntry entry = EntryOf(name, image, parts, media);
    for (std::size_t i = 0; i < sizeof entry.Reserved; ++i)
        entry.Reserved[i] = static_cast<std::uint8_t>(seed + i);
    return entry;
}

void WriteList(const std::string& folder, const std::vector<GameEntry>& entries)
{
    WriteBytes(folder + "/ul.cfg", RecordBytes(entries));
}

void WriteParts(const std::string& folder, const std::string& name, const std::string& bootId,
                unsigned count, std::size_t size, char fill)
{
    for (unsigned i = 0; i < count; ++i)
        WriteBytes(folder + "/" + PartNameOf(name, bootId, i), std::string(size, fill));
}

unsigned FileMode(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return ~0u;
    return status.st_mode & 07777;
}

bool IsRoot()
{
    return geteuid() == 0;
}

Tmpfs::Tmpfs(const std::string& size, const std::string& extra)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-fs-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    path_ = base_ + "/drive";
    std::filesystem::create_directory(path_);
    mounted_ = IsRoot() &&
               RunCommand("mount -t tmpfs -o size=" + size + ",mode=0755" + (extra.empty() ? "" : "," + extra) +
                          " tmpfs '" + path_ + "'") == 0;
}

Tmpfs::~Tmpfs()
{
    if (mounted_)
        RunCommand("umount '" + path_ + "'");
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

bool Tmpfs::RemountReadOnly()
{
    return mounted_ && RunCommand("mount -o remount,ro '" + path_ + "'") == 0;
}
