// A fresh folder on the disk under /var/tmp, whatever TMPDIR says: a user's image lives on the
// disk, apart from the tmpfs or stick its parts go to. Removed with everything in it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class DiskFolder {
public:
    DiskFolder()
    {
        std::string pattern = "/var/tmp/zandrel-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp under /var/tmp failed");
        path_ = pattern;
    }
    ~DiskFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DiskFolder(const DiskFolder&) = delete;
    DiskFolder& operator=(const DiskFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Bytes no two places of which look alike over a short stretch, so a misplaced block shows.
inline std::string NoisyBytes(std::size_t size, std::uint32_t seed = 0x2545F491u)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
