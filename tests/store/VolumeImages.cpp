// SPDX-License-Identifier: GPL-3.0-or-later
#include "VolumeImages.h"

#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "ShellCommand.h"

// Runs shell commands to inspect FAT volume images and generates test data for them. Every tool
// call goes through Shell, which hands back the exit status and the mixed output. MshowfatRuns
// parses that output into cluster runs, while BytesOfRuns reads an image directly and takes byte
// offsets and lengths, so a caller has to convert clusters to bytes in between.
ShellResult Shell(const std::string& command)
{
    // RunCapturing appends its own stderr redirection, and the braces make that cover the whole of
    // a compound command, not just its last part.
    const CommandOutput run = RunCapturing("PATH=\"$PATH:/usr/sbin:/sbin\"; { " + command + " ; }");
    return ShellResult{run.Status, run.Text};
}

std::string MissingTools(const std::vector<std::string>& tools)
{
    std::string missing;
    for (const std::string& tool : tools)
        if (Shell("command -v " + tool).Status != 0)
            missing += (missing.empty() ? "" : ", ") + tool;
    return missing.empty() ? "" : "not installed: " + missing;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> MshowfatRuns(const std::string& image, const std::string& path)
{
    // "::/DVD/GAME.ISO <3-40962> <40970-41000> <41005>"
    const ShellResult shown = Shell("mshowfat -i '" + image + "' '::/" + path + "'");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::size_t at = 0;
    while ((at = shown.Output.find('<', at)) != std::string::npos) {
        unsigned long first = 0, last = 0;
        // "<3-40962>" fills both numbers and gives {3, 40960}, as the end is inclusive. "<41005>"
        // fills only the first and becomes {41005, 1}.
        const int got = std::sscanf(shown.Output.c_str() + at, "<%lu-%lu>", &first, &last);
        if (got == 1)
            last = first;
        if (got >= 1)
            runs.emplace_back(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last - first + 1));
        ++at;
    }
    return runs;
}

std::string BytesOfRuns(const std::string& image, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& runs,
                        std::uint64_t size)
{
    std::string bytes;
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    for (const auto& [offset, length] : runs) {
        std::string piece(length, '\0');
        // A failed open also ends here, since pread on -1 fails; the result is then shorter than
        // `size`.
        if (::pread(fd, piece.data(), piece.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(length))
            break;
        bytes += piece;
    }
    ::close(fd);
    return bytes.substr(0, size);
}

std::string Pattern(const std::string& seed, std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 2166136261u;
    for (const char c : seed)
        state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    for (char& byte : bytes) {
        // The low bits of such a generator repeat after few steps, so the byte comes from bits 16
        // to 23.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

std::string WhyNoLoopMounts()
{
    if (::geteuid() != 0)
        return "needs root for loop devices";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse cannot be opened";
    return MissingTools({"losetup", "mount.exfat-fuse", "mkfs.exfat", "fusermount"});
}
