// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSizes.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

// Below this many names a thread costs more than it saves.
constexpr std::size_t NamesPerThread = 64;
// More lookers gain little: they wait on the same folder.
constexpr unsigned MostThreads = 8;

using Sizes = std::vector<std::optional<std::uint64_t>>;

void LookUp(const DriveFolder& folder, const std::vector<std::string>& names, Sizes& sizes,
            std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i) {
        struct stat status {};
        // DriveFolder::Stat never follows a link: a link in a part's place is no part.
        if (folder.Stat(names[i], status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            sizes[i] = static_cast<std::uint64_t>(status.st_size);
    }
}

unsigned ThreadCount(std::size_t names)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::clamp<std::size_t>(names / NamesPerThread, 1, std::min(cores, MostThreads)));
}

} // namespace

Sizes RegularFileSizes(const DriveFolder& folder, const std::vector<std::string>& names)
{
    Sizes sizes(names.size());
    const unsigned threads = ThreadCount(names.size());
    // Each thread fills its own stretch of `sizes`; this thread takes the first.
    std::vector<std::thread> helpers;
    std::size_t helped = names.size();
    for (unsigned t = threads - 1; t > 0; --t) {
        const std::size_t begin = names.size() * t / threads;
        try {
            helpers.emplace_back(LookUp, std::cref(folder), std::cref(names), std::ref(sizes),
                                 begin, helped);
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one looks up what is left
        }
        helped = begin;
    }
    LookUp(folder, names, sizes, 0, helped);
    for (std::thread& helper : helpers)
        helper.join();
    return sizes;
}
