// SPDX-License-Identifier: GPL-3.0-or-later
// The memory `zandrel-cli list` needs for a long list: a drive folder of 100,000 records, each
// with its one part file (an empty-bodied sparse file of 4 KiB, so that every game's size is
// looked up and found), listed by the real program as plain lines and as JSON, each output
// thrown away. Prints each listing's peak resident set size (the child's own ru_maxrss) and its
// time beside the goal.
//
// usage: list-memory-bench [--records N] ZANDREL_CLI [PARENT_FOLDER]
//   the folder is made inside PARENT_FOLDER (default /var/tmp) and removed at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "BenchDrive.h"
#include "GameEntry.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "Text.h"

extern char** environ;

namespace {

constexpr double GoalMiB = 64.0;
constexpr unsigned GoalRecords = 100000;
constexpr off_t PartSize = 4096;

bool MakeDrive(const std::string& folder, unsigned records)
{
    std::vector<GameEntry> entries;
    entries.reserve(records);
    for (unsigned i = 0; i < records; ++i) {
        entries.push_back(BenchRecord("Memory Bench Game", i, 1));
        if (!MakeSparseParts(folder, entries.back(), PartSize, PartSize))
            return false;
    }
    return RewriteListFile(TextFromNative(folder), entries).Ok();
}

struct Run {
    bool Ok = false;
    long PeakKiB = 0;
    double Seconds = 0;
};

// Runs the program with its output on /dev/null and returns its own peak, not this process's.
Run RunListing(const std::vector<std::string>& words)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return run;
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.PeakKiB = usage.ru_maxrss;
    return run;
}

void Report(const char* what, const Run& run, unsigned records)
{
    if (!run.Ok) {
        std::printf("%-24s FAILED (the program did not end with 0)\n", what);
        return;
    }
    const double mib = run.PeakKiB / 1024.0;
    std::printf("%-24s peak RSS %7.1f MiB  %6.2f s", what, mib, run.Seconds);
    if (records == GoalRecords)
        std::printf("  goal < %.0f MiB: %s", GoalMiB, mib < GoalMiB ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    unsigned records = GoalRecords;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            records = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            words.push_back(argv[i]);
    }
    if (words.empty() || words.size() > 2 || records == 0) {
        std::fprintf(stderr, "usage: %s [--records N] ZANDREL_CLI [PARENT_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::string cli = words[0];
    const std::string parent = words.size() > 1 ? words[1] : "/var/tmp";

    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::EnableLogging(false);
    KeepFileNameBytes();

    std::string folder = parent + "/zandrel-list-memory-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot make a folder in %s: %s\n", parent.c_str(), std::strerror(errno));
        return 1;
    }
    int status = 1;
    if (!MakeDrive(folder, records)) {
        std::fprintf(stderr, "cannot make the games in %s: %s\n", folder.c_str(), std::strerror(errno));
    } else {
        std::printf("%u records, one part file each, in %s\n", records, folder.c_str());
        const Run lines = RunListing({cli, "list", folder});
        const Run json = RunListing({cli, "list", folder, "--json"});
        Report("zandrel-cli list", lines, records);
        Report("zandrel-cli list --json", json, records);
        status = lines.Ok && json.Ok ? 0 : 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
