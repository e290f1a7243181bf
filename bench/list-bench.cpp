// SPDX-License-Identifier: GPL-3.0-or-later
// Lists a drive folder of 1,000 (or --games N) games with 8 parts each the way the games grid
// fills itself:
// the list file read (LoadGameList), the drive's games made of it (DriveGames), then every
// game's name, media and size text, the size from its part files. The parts are sparse files of the right names and sizes. Prints the time of
// one listing beside the goal.
//
// usage: list-bench [--runs N] [--games N] [--cold] [--keep] [PARENT_FOLDER]
//   the folder is made inside PARENT_FOLDER (default /var/tmp) and removed at the end, unless
//   --keep, which prints "folder: PATH" for a listing by other means (zandrel-cli list);
//   --cold drops the kernel's caches before every listing (root only). The goal is 50 ms for
//   1,000 games, 100 ms for 10,000; other counts are measured against no goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "BenchDrive.h"
#include "DriveGames.h"
#include "GameEntry.h"
#include "GameList.h"
#include "PartFiles.h"
#include "ListFile.h"
#include "Text.h"
#include "zandrelProcess.h"

namespace {

constexpr unsigned PartsPerGame = 8;
constexpr off_t FullPart = off_t(1) << 30;
constexpr off_t LastPart = 123456789;

struct Options {
    int Runs = 20;
    unsigned Games = 1000;
    bool Cold = false;
    bool Keep = false;
    std::string Parent = "/var/tmp";
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--runs" && i + 1 < argc)
            options.Runs = std::max(1, std::atoi(argv[++i]));
        else if (word == "--games" && i + 1 < argc)
            options.Games = static_cast<unsigned>(std::clamp(std::atoi(argv[++i]), 1, 100000));
        else if (word == "--cold")
            options.Cold = true;
        else if (word == "--keep")
            options.Keep = true;
        else if (!word.empty() && word[0] != '-')
            options.Parent = word;
        else
            return false;
    }
    return true;
}

double GoalMs(unsigned games)
{
    return games == 1000 ? 50.0 : games == 10000 ? 100.0 : 0.0;
}

bool MakeDrive(const std::string& folder, unsigned games)
{
    std::vector<GameEntry> entries;
    for (unsigned i = 0; i < games; ++i) {
        entries.push_back(BenchRecord("Bench Game", i, PartsPerGame));
        if (!MakeSparseParts(folder, entries.back(), FullPart, LastPart))
            return false;
    }
    if (!RewriteListFile(TextFromNative(folder), entries).Ok())
        return false;
    // The drive settles first: writeback of thousands of new files is no part of a listing.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool settled = ::syncfs(dir) == 0;
    ::close(dir);
    return settled;
}

void DropCaches()
{
    ::sync();
    if (FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
        std::fputs("3", drop);
        std::fclose(drop);
    }
}

// One listing as the grid does it; returns the milliseconds and the games seen.
double ListOnce(const wxString& folder, std::size_t& games, std::size_t& corrupted)
{
    const auto start = std::chrono::steady_clock::now();
    zandrelProcess process;
    const GameList* list = process.LoadGameList(folder);
    // The drive's games as the grid shows them; the folder has no image folders, so no disc
    // is read.
    const DriveGames drive(folder, *list, nullptr);
    std::size_t text = 0;
    corrupted = 0;
    for (std::size_t index = 0; index < drive.Games().size(); ++index) {
        const DriveGame& game = drive.Games()[index];
        const wxString size = drive.SizeText(index);
        text += GameName(game).length() + (game.Media ? MediaName(*game.Media).length() : 0) +
                size.length();
        corrupted += size == wxT("Corrupted");
    }
    const auto took = std::chrono::steady_clock::now() - start;
    games = text > 0 ? list->Entries.size() : 0;
    return std::chrono::duration<double, std::milli>(took).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--runs N] [--games N] [--cold] [--keep] [PARENT_FOLDER]\n",
                     argv[0]);
        return 2;
    }
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::EnableLogging(false);
    KeepFileNameBytes();  // PARENT_FOLDER is bytes, kept as given
    if (options.Cold && ::geteuid() != 0) {
        std::fprintf(stderr, "--cold needs root to drop the kernel's caches\n");
        return 2;
    }

    std::string folder = options.Parent + "/zandrel-list-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot make a folder in %s: %s\n", options.Parent.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const bool made = MakeDrive(folder, options.Games);
    int status = 1;
    if (!made) {
        std::fprintf(stderr, "cannot make the games in %s: %s\n", folder.c_str(), std::strerror(errno));
    } else {
        const wxString wideFolder = TextFromNative(folder);
        std::vector<double> times;
        std::size_t games = 0, corrupted = 0;
        for (int run = 0; run < options.Runs; ++run) {
            if (options.Cold)
                DropCaches();
            times.push_back(ListOnce(wideFolder, games, corrupted));
        }
        const double median = Median(times);
        std::printf("list: %zu records, %u parts each, %zu shown as corrupted; %s caches; %d runs\n",
                    games, PartsPerGame, corrupted, options.Cold ? "cold" : "warm", options.Runs);
        std::printf("list: median %.2f ms  best %.2f ms  max %.2f ms  first %.2f ms\n", median,
                    *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), times.front());
        const bool whole = games == options.Games && corrupted == 0;
        const double goal = GoalMs(options.Games);
        if (goal > 0)
            std::printf("goal listing %u records <= %.0f ms: %s (%.2f ms)\n", options.Games, goal,
                        !whole ? "NOT MEASURED (the listing saw other games)"
                               : median <= goal ? "met" : "MISSED",
                        median);
        status = whole ? 0 : 1;
    }
    if (options.Keep && made) {
        std::printf("folder: %s\n", folder.c_str());
        return status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
