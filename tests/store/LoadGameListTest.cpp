// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ListFile.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

// Test lines name the way of reading, not its number. Beside the type, for gtest to find it.
static void PrintTo(ListFileAccess access, std::ostream* os)
{
    *os << (access == ListFileAccess::Load ? "loading" : "read-only");
}

namespace {

// The two records differ in name, boot id, part count and media, so a swapped or repeated record
// shows in the bytes. Together they are 128 bytes: the first fills bytes 0 to 63, the second 64 to
// 127.
const std::vector<GameEntry> TwoGames = {MakeEntry("First", "ul.SLES_501.23", 1, MediaCD, 1),
                                         MakeEntry("Second", "ul.SLUS_200.01", 2, MediaDVD, 2)};

// A file cut to `length` bytes, and what loading it must give: whether the list counts as valid
// and how many records it holds.
struct LengthCase {
    std::size_t length;
    bool valid;
    std::size_t entries;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.length << " bytes -> " << (c.valid ? "valid, " : "not valid, ") << c.entries << " records";
}

class LoadGameListLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LoadGameListLength, TakesWholeRecordsOnly)
{
    TempDir dir;
    // Two records and 64 filler bytes make 192 bytes, which are then cut to the wanted length. At
    // 100 the file is one record and 36 bytes of the second; at 160 it is both records and 32
    // bytes of filler.
    const std::string file = (RecordBytes(TwoGames) + std::string(64, 'x')).substr(0, GetParam().length);
    WriteBytes(dir.File("ul.cfg"), file);
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));

    // The pointer returned is the object that CurrentList owns, so the caller must not delete it.
    ASSERT_EQ(list, process.CurrentList.get());
    EXPECT_EQ(list->Valid, GetParam().valid);
    ASSERT_EQ(list->Entries.size(), GetParam().entries);
    // The records are kept byte for byte, and a piece of a record at the end is left out of the
    // list while it stays in the file.
    EXPECT_EQ(RecordBytes(list->Entries), file.substr(0, 64 * GetParam().entries));
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), file) << "loading never changes the content";
}

// Validity depends on the file having content, not on a whole record: 0 bytes are not valid, but
// 40 or 63 bytes are a valid list with no records. The count is the length divided by 64, rounded
// down, so 100 gives 1 and 160 gives 2.
INSTANTIATE_TEST_SUITE_P(Lengths, LoadGameListLength,
                         ::testing::Values(LengthCase{0, false, 0}, LengthCase{40, true, 0},
                                           LengthCase{63, true, 0}, LengthCase{64, true, 1},
                                           LengthCase{100, true, 1}, LengthCase{128, true, 2},
                                           LengthCase{160, true, 2}));

TEST(LoadGameList, NoListFileIsNotValidAndCreatesNothing)
{
    TempDir dir;
    zandrelProcess process;
    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));
    EXPECT_FALSE(list->Valid);
    EXPECT_TRUE(list->Entries.empty());
    // Loading must not create the list it failed to find, or merely looking at a folder would turn
    // it into a game drive.
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

TEST(LoadGameList, FolderNamedLikeTheListIsNotValid)
{
    TempDir dir;
    // A folder can be opened for reading just like a file, so a successful open alone does not
    // show that a list is there.
    ASSERT_EQ(mkdir(dir.File("ul.cfg").c_str(), 0755), 0);
    zandrelProcess process;
    EXPECT_FALSE(process.LoadGameList(wxString::FromUTF8(dir.Path()))->Valid);
}

// The mode given to the list and the mode expected after loading. The two are equal in the whole
// table, as loading must not make a list writable.
struct ModeCase {
    unsigned before;
    unsigned after;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << std::oct << "0" << c.before << " -> 0" << c.after;
}

class LoadGameListMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LoadGameListMode, LeavesTheModeAsItWas)
{
    TempDir dir;
    WriteList(dir.Path(), TwoGames);
    // Set by chmod, since the mode given when a file is created is reduced by the umask.
    ASSERT_EQ(chmod(dir.File("ul.cfg").c_str(), GetParam().before), 0);
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));

    EXPECT_TRUE(list->Valid);
    EXPECT_EQ(list->Entries.size(), 2u);
    EXPECT_EQ(FileMode(dir.File("ul.cfg")), GetParam().after);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(TwoGames));
}

// 0404 gives the group less than others, so a mode rebuilt from a simple pattern would show. 04444
// has a bit above the nine permission bits, which has to survive as well.
INSTANTIATE_TEST_SUITE_P(Modes, LoadGameListMode,
                         ::testing::Values(ModeCase{0444, 0444}, ModeCase{0404, 0404},
                                           ModeCase{0640, 0640}, ModeCase{0555, 0555},
                                           ModeCase{04444, 04444}));

TEST(LoadGameList, ReadOnlyDriveStillShowsItsGames)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), TwoGames);
    // The mode has to be set before the remount, as chmod fails on a read-only file system.
    ASSERT_EQ(chmod(drive.File("ul.cfg").c_str(), 0444), 0);
    ASSERT_TRUE(drive.RemountReadOnly());
    zandrelProcess process;

    const GameList* list = process.LoadGameList(wxString::FromUTF8(drive.Path()));

    EXPECT_TRUE(list->Valid);
    EXPECT_EQ(RecordBytes(list->Entries), RecordBytes(TwoGames));
    EXPECT_EQ(FileMode(drive.File("ul.cfg")), 0444u);
}

// Someone else's list that this user may read but not write: listed, read-only, as a list on a
// read-only drive is.
TEST(LoadGameList, ListOneMayReadButNotWriteIsListed)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root to read as another user";
    TempDir dir;
    // Another user needs the search bit on the folder to reach the list, whatever mode the folder
    // was created with.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    WriteList(dir.Path(), TwoGames);
    ASSERT_EQ(chmod(dir.File("ul.cfg").c_str(), 0644), 0);

    // Giving up root cannot be taken back, so it happens in a child process and the later tests
    // still run as root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first: once the user id is no longer root's, the process has lost
        // the right to change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        zandrelProcess process;
        const GameList* list = process.LoadGameList(wxString::FromUTF8(dir.Path()));
        // An assertion failing in the child would not reach the parent's results, so the exit code
        // carries the answer. _exit ends the child on the spot: returning would run the remaining
        // tests a second time and remove the folder the parent still uses.
        _exit(list->Valid && list->Entries.size() == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not listed, 2: could not become another user";
    EXPECT_EQ(FileMode(dir.File("ul.cfg")), 0644u);
}

TEST(LoadGameList, NextLoadReplacesTheList)
{
    TempDir first, second;
    WriteList(first.Path(), TwoGames);
    // One record against the first folder's two, so a load that appended to the old list would
    // give three.
    WriteList(second.Path(), {TwoGames[1]});
    zandrelProcess process;
    // The result is not kept, because the next load replaces the list and an older pointer may no
    // longer be good.
    process.LoadGameList(wxString::FromUTF8(first.Path()));
    const GameList* list = process.LoadGameList(wxString::FromUTF8(second.Path()));
    EXPECT_EQ(list, process.CurrentList.get());
    EXPECT_EQ(RecordBytes(list->Entries), RecordBytes({TwoGames[1]}));
}

// What a read that stops early gives: the file's length says more than arrived.
struct ShortReadCase {
    // The size reported for the file, which may be more than the number of bytes that arrived.
    std::size_t length;
    std::size_t read;
    bool valid;
    std::size_t entries;
};

void PrintTo(const ShortReadCase& c, std::ostream* os)
{
    *os << c.read << " of " << c.length << " bytes read -> " << (c.valid ? "valid, " : "not valid, ") << c.entries << " records";
}

class DecodeListFileRead : public ::testing::TestWithParam<ShortReadCase> {};

// The decoder gets the bytes and the reported length separately, so it can tell a short file from
// a short read without touching a drive.
TEST_P(DecodeListFileRead, DecodesOnlyWholeRecordsThatArrived)
{
    const std::string bytes = RecordBytes(TwoGames).substr(0, GetParam().read);
    const GameList list = DecodeListFile(bytes, GetParam().length);
    EXPECT_EQ(list.Valid, GetParam().valid);
    ASSERT_EQ(list.Entries.size(), GetParam().entries);
    EXPECT_EQ(RecordBytes(list.Entries), bytes.substr(0, 64 * GetParam().entries));
}

// The same lack of a whole record is judged in two ways. 40 of 40 bytes is the complete file,
// valid with no records; 63 of 128 is a read that broke off before the first record, so nothing
// about the list is known and it is not valid. Once a whole record has arrived, as with 100 of
// 128, the list is valid and holds that one.
INSTANTIATE_TEST_SUITE_P(Reads, DecodeListFileRead,
                         ::testing::Values(ShortReadCase{128, 128, true, 2},
                                           ShortReadCase{128, 100, true, 1},
                                           ShortReadCase{128, 64, true, 1},
                                           ShortReadCase{128, 63, false, 0},
                                           ShortReadCase{128, 0, false, 0},
                                           ShortReadCase{40, 40, true, 0},
                                           ShortReadCase{40, 10, false, 0},
                                           ShortReadCase{0, 0, false, 0}));

// What lies at "ul.cfg" in place of a list file.
struct OddListCase {
    const char* Title;
    // Puts the odd object at listPath; outsideList is a real list in another folder, for the case
    // that links to it. As this is a plain function pointer, the lambdas in the table cannot
    // capture anything.
    void (*Make)(const std::string& listPath, const std::string& outsideList);
};

void PrintTo(const OddListCase& c, std::ostream* os)
{
    *os << c.Title;
}

class OddListFile : public ::testing::TestWithParam<std::tuple<OddListCase, ListFileAccess>> {};

// Makes a reader that waits on a pipe go on: a writer that opens and closes at once gives it
// the end of the file.
void ReleasePipe(const std::string& path)
{
    // lstat looks at the link itself, so a link to a device is not taken for a pipe.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        // Opening a pipe for writing normally waits for a reader. With O_NONBLOCK it fails at once
        // if the reader has gone in the meantime, so the release cannot hang.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
}

TEST_P(OddListFile, IsNotARegularFileAndIsNeverFollowed)
{
    TempDir dir, outside;
    // The list outside is good, so a reader that followed the link would return 128 bytes and be
    // caught by the check for empty Bytes.
    WriteList(outside.Path(), TwoGames);
    ASSERT_EQ(chmod(outside.File("ul.cfg").c_str(), 0444), 0);
    std::get<0>(GetParam()).Make(dir.File("ul.cfg"), outside.File("ul.cfg"));
    const DriveFolder folder(wxString::FromUTF8(dir.Path()));

    // Opening a pipe for reading waits until a writer comes, so the read runs in a thread of its
    // own. std::launch::async is needed: a deferred call would start only in get() and block the
    // test. The lambda holds folder by reference, which is sound because get() is called before
    // folder goes out of scope.
    auto reading = std::async(std::launch::async, [&folder] {
        return ReadListFile(folder, std::get<1>(GetParam()));
    });
    const bool ended = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Without a writer, get() would wait forever on a blocked reader and the whole test run with
    // it. The failure is reported from `ended` after the thread has finished.
    if (!ended)
        ReleasePipe(dir.File("ul.cfg"));
    const ListFileRead read = reading.get();

    EXPECT_TRUE(ended) << "the read waited for a writer";
    EXPECT_EQ(read.Result, ListFileRead::Status::NotRegular);
    EXPECT_TRUE(read.Bytes.empty());
    // The path in the message is the one passed in, not the one read from, so callers can give the
    // path as their user knows it.
    EXPECT_EQ(ListFileProblem(read, wxT("/d/ul.cfg")), wxT("\"/d/ul.cfg\" is not a regular file"));
    EXPECT_EQ(FileMode(outside.File("ul.cfg")), 0444u) << "nothing changes what a link points to";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddListFile,
    ::testing::Combine(
        ::testing::Values(
            OddListCase{"pipe",
                        [](const std::string& list, const std::string&) {
                            ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
                        }},
            OddListCase{"link to a list outside",
                        [](const std::string& list, const std::string& outside) {
                            // symlink takes the target first and the new name second, the reverse
                            // of the order of the lambda's parameters.
                            ASSERT_EQ(symlink(outside.c_str(), list.c_str()), 0);
                        }},
            OddListCase{"link to /dev/zero",
                        [](const std::string& list, const std::string&) {
                            // This device delivers zero bytes without end, so a reader that
                            // followed the link and read to the end would not stop.
                            ASSERT_EQ(symlink("/dev/zero", list.c_str()), 0);
                        }},
            OddListCase{"folder",
                        [](const std::string& list, const std::string&) {
                            ASSERT_EQ(mkdir(list.c_str(), 0755), 0);
                        }}),
        ::testing::Values(ListFileAccess::Load, ListFileAccess::ReadOnly)));

// A sparse file of `length` bytes: instant, and it takes no room.
void WriteSparse(const std::string& path, off_t length)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // In a helper, a failed ASSERT leaves only the helper; the test goes on and then fails on its
    // own checks.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, length), 0);
    close(fd);
}

class ListFileLength : public ::testing::TestWithParam<std::tuple<std::uint64_t, ListFileAccess>> {};

TEST_P(ListFileLength, LongerThanAnyListIsRefusedUnread)
{
    TempDir dir;
    const std::uint64_t length = std::get<0>(GetParam());
    WriteSparse(dir.File("ul.cfg"), static_cast<off_t>(length));

    const ListFileRead read =
        ReadListFile(DriveFolder(wxString::FromUTF8(dir.Path())), std::get<1>(GetParam()));

    // The limit itself is still allowed: a file of ListFileLimit bytes is read in full, one byte
    // more is refused with no bytes returned.
    const bool tooLarge = length > ListFileLimit;
    EXPECT_EQ(read.Result, tooLarge ? ListFileRead::Status::TooLarge : ListFileRead::Status::Read);
    EXPECT_EQ(read.Bytes.size(), tooLarge ? 0u : length);
    // Compares two truths: the phrase must be there when the file is refused and absent when it
    // was read.
    EXPECT_EQ(ListFileProblem(read, wxT("ul.cfg")).Find(wxT("too large")) != wxNOT_FOUND, tooLarge);
}

// Three lengths with two ways of access give six tests. The shift is done on a 64-bit value so
// that it has the same type as the limit.
INSTANTIATE_TEST_SUITE_P(Lengths, ListFileLength,
                         ::testing::Combine(::testing::Values(ListFileLimit, ListFileLimit + 1,
                                                              std::uint64_t(1) << 30),
                                            ::testing::Values(ListFileAccess::Load,
                                                              ListFileAccess::ReadOnly)));

} // namespace
