// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>

#include "Text.h"

namespace {

// Supports fuzz targets with a check that aborts, a one-time library setup and a scratch area on
// disk. The scratch area holds a drive folder beside canary files, whose stamp is recorded once
// they are written. CheckNothingOutside compares names and stamps with that state, while
// ResetDrive empties only the drive folder. Failed checks and wx assertions both end in abort, so
// a broken expectation shows as a crash.
const char CanaryText[] = "canary: nothing may read, change, rename or remove this file\n";

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "wx assertion failed: %s:%d %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    std::abort();
}

} // namespace

// A folder that cannot be opened gives the same empty set as an empty one.
std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* item = ::readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a link put in place of a file or folder is itself examined.
    FuzzCheck(::lstat(path.c_str(), &status) == 0, "stat in the scratch area");
    return status;
}

// Set by the FuzzScratch constructor: the stamps of both canary files, joined by "|".
std::string CanaryStamp;  // atime, mtime, ctime and size of the canary file when it was made

std::string Stamp(const struct stat& status)
{
    // The inode tells a file replaced by another of the same size, and ctime also moves on a
    // chmod.
    return std::to_string(status.st_atim.tv_sec) + "." + std::to_string(status.st_atim.tv_nsec) +
           "/" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + "/" + std::to_string(status.st_ctim.tv_sec) +
           "." + std::to_string(status.st_ctim.tv_nsec) + "/" + std::to_string(status.st_size) +
           "/" + std::to_string(status.st_ino);
}

} // namespace

void FuzzCheck(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Unlike assert(), this still stops the program when NDEBUG is defined.
    std::abort();
}

void FuzzInitialize()
{
    // Static, so the library stays initialised until the program exits and a second call does not
    // initialise it again through this object.
    static wxInitializer initializer;
    FuzzCheck(initializer.IsOk(), "wxBase initialises");
    KeepFileNameBytes();
    wxSetAssertHandler(AbortOnAssert);
    wxLog::EnableLogging(false);  // failed system calls are expected on hostile input
}

FuzzScratch& FuzzScratch::Get()
{
    // Made at the first call and destroyed at normal exit; an abort skips the destructor and
    // leaves the scratch area on disk.
    static FuzzScratch scratch;
    return scratch;
}

FuzzScratch::FuzzScratch()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zandrel-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, which is why it gets the string's own buffer and the
    // folder's name is taken from it afterwards.
    FuzzCheck(::mkdtemp(&pattern[0]) != nullptr, "make the scratch area");
    base_ = pattern;
    drive_ = base_ + "/drive";
    canary_ = base_ + "/canary";
    FuzzCheck(::mkdir(drive_.c_str(), 0755) == 0, "make the drive folder");
    FuzzCheck(::mkdir(canary_.c_str(), 0755) == 0, "make the canary folder");
    const std::string keep = canary_ + "/keep";
    WriteFileBytes(keep, reinterpret_cast<const std::uint8_t*>(CanaryText), sizeof CanaryText - 1);
    // Names a hostile record might reach with "../" must exist, so that their use would show.
    WriteFileBytes(base_ + "/ul.cfg", reinterpret_cast<const std::uint8_t*>(CanaryText),
                   sizeof CanaryText - 1);
    // Taken after both files are complete, since a later write would change their times.
    CanaryStamp = Stamp(StatOf(keep)) + "|" + Stamp(StatOf(base_ + "/ul.cfg"));
}

FuzzScratch::~FuzzScratch()
{
    // The drive folder must be empty first, as rmdir removes only empty folders; the canary files
    // go before their folders for the same reason.
    ResetDrive();
    ::unlink((canary_ + "/keep").c_str());
    ::unlink((base_ + "/ul.cfg").c_str());
    ::rmdir(canary_.c_str());
    ::rmdir(drive_.c_str());
    ::rmdir(base_.c_str());
}

void FuzzScratch::ResetDrive()
{
    // The names are collected before the first removal, so no folder is being read while it
    // changes. unlink does not remove folders, so a subfolder here fails the check.
    for (const std::string& name : FolderNames(drive_)) {
        const std::string path = drive_ + "/" + name;
        ::chmod(path.c_str(), 0644);
        FuzzCheck(::unlink(path.c_str()) == 0, "empty the drive folder");
    }
}

void FuzzScratch::CheckNothingOutside() const
{
    // Comparing whole sets catches an added name as well as a missing one.
    FuzzCheck(FolderNames(base_) == std::set<std::string>({"canary", "drive", "ul.cfg"}),
              "nothing appears or goes beside the drive folder");
    FuzzCheck(FolderNames(canary_) == std::set<std::string>({"keep"}), "the canary folder is unchanged");
    // The mode includes the file type, so a link in the folder's place fails too.
    FuzzCheck(StatOf(drive_).st_mode == (S_IFDIR | 0755), "the drive folder keeps its mode");
    const std::string keep = canary_ + "/keep";
    FuzzCheck(Stamp(StatOf(keep)) + "|" + Stamp(StatOf(base_ + "/ul.cfg")) == CanaryStamp,
              "the canary files keep their times, size and inode");  // content: mtime
}

void WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FuzzCheck(fd >= 0, "create a scratch file");
    std::size_t done = 0;
    while (done < size) {
        // write may take less than it was given: after 10 of 100 bytes, the next call offers the
        // remaining 90.
        const ssize_t written = ::write(fd, data + done, size - done);
        FuzzCheck(written > 0, "write a scratch file");
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened reads as empty; a read error later on returns the bytes
    // gathered so far.
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

bool FileExists(const std::string& path)
{
    struct stat status {};
    // A link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}
