// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultSupport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "IsoImage.h"

// Support code for the fault tests, in two halves. One half runs the command line program as a
// child process: RunCli and RunCliKilledAfter each hand RunCliWith a killer function, which runs
// on its own thread while the child's output is read, and the result comes back as a CliRun. The
// other half takes folder snapshots and builds test data. StampFolder walks a tree without opening
// its files, DescribeDifference turns two such snapshots into text, and FolderContents reads the
// regular files the walk found.
std::string CliPath()
{
    return std::string(ZANDREL_BINARY_DIR) + "/cli/zandrel-cli";
}

namespace {

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    // End of file comes only once all write ends of the pipe are closed. An interrupted read is
    // tried again; another error ends the loop with the bytes got so far.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

std::int64_t Nanos(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Adds everything below root/relative to the stamps, keyed by path relative to root. The root
// itself gets no stamp, and a folder that cannot be opened adds nothing.
void StampInto(const std::string& root, const std::string& relative, FolderStamps& stamps)
{
    const std::string path = relative.empty() ? root : root + "/" + relative;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return;
    // The names are gathered first so that the folder is closed before the recursion; a deep tree
    // then holds one folder open at a time.
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir))
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            names.push_back(item->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat s {};
        // lstat stamps a symbolic link itself, so the walk never follows one out of the tree. An
        // entry that has vanished since the listing is skipped.
        if (::lstat((root + "/" + rel).c_str(), &s) != 0)
            continue;
        // Stamped before the descent, because listing a subfolder may move its access time.
        stamps[rel] = FileStamp{s.st_mode, s.st_size, s.st_ino, Nanos(s.st_atim), Nanos(s.st_mtim),
                                Nanos(s.st_ctim)};
        if (S_ISDIR(s.st_mode))
            StampInto(root, rel, stamps);
    }
}

} // namespace

namespace {

// Runs zandrel-cli; `killer`, when given, runs on a thread of its own with the child's pid and
// a flag that is raised once the child has closed its output (it has ended, or is ending).
CliRun RunCliWith(const std::vector<std::string>& args,
                  const std::function<void(pid_t, const std::atomic<bool>&)>& killer)
{
    CliRun run;
    int out[2], err[2];
    // Close-on-exec drops the original pipe ends in the program, while the copies dup2 puts on 1
    // and 2 stay open. Its exit can then end both reads.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    const std::string program = CliPath();
    // These pointers borrow from program and args, which outlive the exec. Building the array
    // before fork leaves the child only system calls to make.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    std::atomic<bool> ended{false};
    std::thread killing;
    // A failed fork gives -1, and kill with pid -1 would signal every process this user may
    // signal.
    if (killer && child > 0)
        killing = std::thread([&killer, child, &ended] { killer(child, ended); });
    // Reading both pipes to their end first: the child cannot block on a full pipe.
    std::thread errReader([&] { run.Err = ReadAll(err[0]); });
    run.Out = ReadAll(out[0]);
    errReader.join();
    run.Ran = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    // Raised before the join so that a polling killer stops waiting. Ran is already measured, so
    // the join adds nothing to it.
    ended = true;
    if (killing.joinable())
        killing.join();  // the child is a zombie until waitpid, so the kill never hits another pid
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    ::close(err[0]);
    if (WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    run.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

} // namespace

CliRun RunCli(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> killAfter)
{
    if (!killAfter)
        return RunCliWith(args, nullptr);
    // This killer ignores the flag and sleeps its full delay: a 3 ms run with a 10 ms delay
    // returns after about 10 ms, with Ran near 3 ms and Killed false.
    return RunCliWith(args, [delay = *killAfter](pid_t child, const std::atomic<bool>&) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    });
}

namespace {

// Every thread of the process on `cpu` at the lowest priority: beside a busy thread there, what
// it does next takes tens of times longer.
void Slow(pid_t process, int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    DIR* tasks = ::opendir(("/proc/" + std::to_string(process) + "/task").c_str());
    if (!tasks)
        return;
    while (const dirent* task = ::readdir(tasks)) {
        const pid_t thread = static_cast<pid_t>(std::atoi(task->d_name));
        // "." and ".." become 0, which sched_setaffinity and setpriority would take as the caller
        // itself.
        if (thread <= 0)
            continue;
        ::sched_setaffinity(thread, sizeof one, &one);
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), 19);
    }
    ::closedir(tasks);
}

} // namespace

CliRun RunCliKilledAfter(const std::vector<std::string>& args, const std::function<bool()>& slowFrom,
                         const std::function<bool()>& moment, std::chrono::microseconds delay)
{
    return RunCliWith(args, [&](pid_t child, const std::atomic<bool>& ended) {
        // Returns when the condition holds or the run has ended, so the flag is checked again
        // before acting.
        const auto waitFor = [&ended](const std::function<bool()>& holds) {
            while (!ended && !holds())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        };
        waitFor(slowFrom);
        if (ended)
            return;
        // A busy thread on the test's own CPU, and the program slowed down beside it.
        const int cpu = ::sched_getcpu();
        std::atomic<bool> busy{true};
        std::thread hog([&busy, cpu] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
            while (busy)
                ;
        });
        Slow(child, cpu);
        waitFor(moment);
        const auto until = std::chrono::steady_clock::now() + delay;
        waitFor([until] { return std::chrono::steady_clock::now() >= until; });
        if (!ended)
            ::kill(child, SIGKILL);
        // Must come before the join, as the busy thread leaves its loop only on this flag.
        busy = false;
        hog.join();
    });
}

void MakeGameImage(const std::string& path, const std::string& systemCnf, std::size_t dataBytes,
                   unsigned seed)
{
    std::mt19937 random(seed);
    std::string data(dataBytes, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    ASSERT_TRUE(MakeIsoImage(path, {{"SYSTEM.CNF", systemCnf}, {"DATA.BIN", data}}));
}

FolderStamps StampFolder(const std::string& folder)
{
    FolderStamps stamps;
    StampInto(folder, "", stamps);
    return stamps;
}

std::string DescribeDifference(const FolderStamps& before, const FolderStamps& after)
{
    std::string text;
    // An empty result means equal snapshots. A renamed file shows up twice, as gone and as new.
    for (const auto& [name, stamp] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            text += "gone: " + name + "\n";
        else if (!(found->second == stamp))
            text += "changed (size, times, inode or mode): " + name + "\n";
    }
    for (const auto& [name, stamp] : after)
        if (!before.count(name))
            text += "new: " + name + "\n";
    return text;
}

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& [name, stamp] : StampFolder(folder))
        if (S_ISREG(stamp.Mode))
            contents[name] = ReadBytes(folder + "/" + name);
    return contents;
}

std::optional<std::vector<GameEntry>> WholeRecords(const std::string& bytes)
{
    // With 64-byte records, 128 bytes give two entries and 130 give nothing. Empty input is a
    // valid list of no records.
    if (bytes.size() % sizeof(GameEntry) != 0)
        return std::nullopt;
    std::vector<GameEntry> entries(bytes.size() / sizeof(GameEntry));
    if (!entries.empty())
        std::memcpy(entries.data(), bytes.data(), bytes.size());
    return entries;
}

std::string RecordKey(const GameEntry& entry)
{
    return RecordBytes({entry});
}

// The part count is narrowed to one byte: 255 is kept, 256 would become 0.
GameEntry Record(const std::string& name, const std::string& image, unsigned parts,
                 std::uint8_t media, std::uint8_t marker)
{
    return EntryOf(name, image, static_cast<std::uint8_t>(parts), media, marker);
}
